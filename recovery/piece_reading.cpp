/*
 * Passes a piece on through one reused buffer of at most 64 KiB, so `take` must use or copy its
 * bytes before it returns: the next read overwrites them.
 */
#include "recovery/piece_reading.h"

#include <algorithm>
#include <vector>

#include "platform/files/files.h"

namespace vellisk {
namespace {

constexpr std::int32_t kChunkBytes = 64 * 1024;

}  // namespace

std::int64_t ReadInChunks(PieceReader& reader, std::int64_t count,
                          const std::function<void(par2::ByteView)>& take) {
  std::vector<std::uint8_t> chunk(
      static_cast<std::size_t>(std::min<std::int64_t>(count, kChunkBytes)));
  std::int64_t done = 0;
  while (done < count) {
    const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(count - done, kChunkBytes));
    const std::int32_t read = reader.Read(chunk.data(), want);
    if (read <= 0) break;
    take({chunk.data(), static_cast<std::size_t>(read)});
    done += read;
  }
  return done;
}

// A negative result is reported through Fail and returned as 0, so ReadInChunks stops there as it
// does at the end.
std::int32_t BorrowedFileReader::Read(void* buffer, std::int32_t count) {
  const std::int32_t read = FIo.Read(FFile, buffer, count);
  if (read >= 0) return read;
  Fail(files::LastErrorText());
  return 0;
}

}  // namespace vellisk
