#include "platform/files/read_back.h"

#include <algorithm>
#include <cstring>

#include "platform/files/read_back_native.h"

namespace vellisk::files {

MediumReader::MediumReader(const std::string& path, TMedium medium, std::int64_t offset,
                           std::int64_t length)
    : FPosition(offset), FEnd(length == kToTheEnd ? kToTheEnd : offset + length) {
  native::TReadBackOpen opened = native::OpenForReadBack(path, medium);
  FFile = std::move(opened.File);
  FUnbuffered = opened.Unbuffered;
  FFailure = std::move(opened.Failure);
  if (FUnbuffered) {
    FBlock.reset(
        static_cast<std::byte*>(::operator new (kBlockBytes, std::align_val_t{kAlignment})));
  }
}

std::int64_t MediumReader::Read(void* buffer, std::size_t count) {
  if (FFailure) return -1;
  if (!FUnbuffered) return ReadStraight(buffer, count);
  const bool inBlock = FPosition >= FBlockStart && FPosition < FBlockStart + FBlockLength;
  if (!inBlock && !FillBlockAt(FPosition)) return FFailure ? -1 : 0;
  std::int64_t available = FBlockStart + FBlockLength - FPosition;
  if (FEnd != kToTheEnd) available = std::min(available, FEnd - FPosition);
  const auto take = static_cast<std::size_t>(std::min<std::int64_t>(available, count));
  std::memcpy(buffer, FBlock.get() + (FPosition - FBlockStart), take);
  FPosition += static_cast<std::int64_t>(take);
  return static_cast<std::int64_t>(take);
}

// Without the system's unbuffered reads nothing needs aligning: the bytes go
// straight to the caller, with no copy through the block.
std::int64_t MediumReader::ReadStraight(void* buffer, std::size_t count) {
  std::int64_t wanted = static_cast<std::int64_t>(count);
  if (FEnd != kToTheEnd) wanted = std::max<std::int64_t>(0, std::min(wanted, FEnd - FPosition));
  if (wanted == 0) return 0;
  const std::int64_t read =
      native::ReadAt(FFile.get(), buffer, static_cast<std::size_t>(wanted), FPosition, FFailure);
  if (read > 0) FPosition += read;
  return read;
}

// Unbuffered reads start on a boundary and move whole blocks; the block that
// holds `position` is read from its aligned start. False at the end of the
// range or the file, and on failure.
bool MediumReader::FillBlockAt(std::int64_t position) {
  if (FEnd != kToTheEnd && position >= FEnd) return false;
  const std::int64_t start = position - position % static_cast<std::int64_t>(kAlignment);
  const std::int64_t read = native::ReadAt(FFile.get(), FBlock.get(), kBlockBytes, start, FFailure);
  if (read < 0) return false;
  FBlockStart = start;
  FBlockLength = read;
  return position < start + read;
}

}  // namespace vellisk::files
