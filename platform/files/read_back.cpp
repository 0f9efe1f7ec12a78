#include "platform/files/read_back.h"

#include <algorithm>
#include <cstring>

#include "platform/files/native_io.h"

namespace vellisk::files {
namespace {

// Whole sectors per system call: a floppy track and a half at most.
constexpr std::size_t kChunk = 16 * kReadBackAlignment;

}  // namespace

void ReadBackFile::AlignedFree::operator()(std::uint8_t* memory) const {
  native::FreeAligned(memory);
}

ReadBackFile::ReadBackFile(UniqueFile file)
    : FFile(std::move(file)),
      FBuffer(static_cast<std::uint8_t*>(native::AllocateAligned(kChunk))) {}

std::optional<ReadBackFile> ReadBackFile::Open(const std::string& path) {
  UniqueFile file(native::OpenUncached(path));
  if (!file) return std::nullopt;
  ReadBackFile opened(std::move(file));
  if (!opened.FBuffer) return std::nullopt;
  return opened;
}

// Every read starts where the last ended, at a multiple of the chunk, so the
// file position stays aligned; only the last one, at the end, is short.
bool ReadBackFile::Refill() {
  const std::int32_t read =
      native::Read(FFile.get(), FBuffer.get(), static_cast<std::int32_t>(kChunk));
  if (read < 0) {
    FFailed = true;
    return false;
  }
  FAt = 0;
  FEnd = static_cast<std::size_t>(read);
  FAtEnd = FEnd < kChunk;
  return FEnd > 0;
}

std::int32_t ReadBackFile::Read(void* buffer, std::int32_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::int32_t done = 0;
  while (done < count) {
    if (FAt == FEnd && (FAtEnd || FFailed || !Refill())) break;
    const std::size_t taken = std::min(FEnd - FAt, static_cast<std::size_t>(count - done));
    std::memcpy(out + done, FBuffer.get() + FAt, taken);
    FAt += taken;
    done += static_cast<std::int32_t>(taken);
  }
  return done == 0 && FFailed ? -1 : done;
}

}  // namespace vellisk::files
