#pragma once
// Byte-for-byte comparison of two streams in bounded memory: what should be
// there against what is there.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace vellisk {

// Gives up to `count` bytes, fewer only at the end, 0 at the end, -1 on failure.
using TByteReader = std::function<std::int64_t(void* buffer, std::size_t count)>;

enum class TCompareResult {
  Same,
  Differs,             // a byte differs
  Short,               // the actual stream ended first
  Long,                // the actual stream goes on past the expected end
  ExpectedUnreadable,  // the expected stream failed
  ActualUnreadable,    // the actual stream failed
};

struct TComparison {
  TCompareResult Result = TCompareResult::Same;
  // The first differing byte; where the shorter stream ended; the start of
  // the stretch whose read failed. The length of both when they are the same.
  std::int64_t Offset = 0;
};

TComparison CompareStreams(const TByteReader& expected, const TByteReader& actual);
// The same against bytes at hand, with no copy of them.
TComparison CompareWithBytes(std::span<const std::uint8_t> expected, const TByteReader& actual);

}  // namespace vellisk
