/*
 * Copies from the front of the remaining span and then shrinks it, so a drained input keeps
 * returning 0.
 */
#include "recovery/par2/streams.h"

#include <algorithm>
#include <cstring>

namespace vellisk::par2 {

std::int64_t MemoryInput::Read(std::span<std::uint8_t> buffer) {
  const std::size_t count = std::min(buffer.size(), FBytes.size());
  if (count > 0) std::memcpy(buffer.data(), FBytes.data(), count);
  FBytes = FBytes.subspan(count);
  return static_cast<std::int64_t>(count);
}

}  // namespace vellisk::par2
