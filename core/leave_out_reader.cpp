/*
 * Passes reads through to the inner reader until it stops short of the planned length, then asks
 * once whether zeros should stand in for the rest.
 */
#include "core/leave_out_reader.h"

#include <algorithm>
#include <cstring>

namespace vellisk {

std::int32_t LeaveOutReader::Read(void* buffer, std::int32_t count) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  if (FZeros) return Zeros(bytes, count);
  const std::int32_t read = FInner->Read(bytes, count);
  FAt += read;
  const bool stopped = FInner->Failed() || read < count;
  if (stopped && FAt < FLength && !FAsked) {
    FAsked = true;
    FZeros = FLeaveOut(FAt, FInner->Reason());
    // Length 1000, stopped at 500 with 300 bytes of the buffer unfilled: 300 zeros now, 200 when
    // 400 are asked for next, then 0.
    if (FZeros) return read + Zeros(bytes + read, count - read);
  }
  if (FInner->Failed()) Fail(FInner->Reason());
  return read;
}

std::int32_t LeaveOutReader::Zeros(std::uint8_t* bytes, std::int32_t count) {
  const auto taken = static_cast<std::int32_t>(std::min<std::int64_t>(count, FLength - FAt));
  std::memset(bytes, 0, static_cast<std::size_t>(taken));
  FAt += taken;
  return taken;
}

}  // namespace vellisk
