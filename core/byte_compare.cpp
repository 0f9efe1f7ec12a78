/*
 * Walks an expected and an actual stream in step, 256 KiB at a time, and stops at the first place
 * where they part. Fill tops up each chunk so that both sides stay aligned however little a single
 * read gives, and Judge rules on each pair of chunks. A failed read is reported at its chunk's
 * start, since nothing of that chunk was compared.
 */
#include "core/byte_compare.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace vellisk {
namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;

// Fills `chunk` as far as the stream goes: its length, or -1 on failure.
std::int64_t Fill(const TByteReader& reader, std::vector<char>& chunk) {
  std::size_t filled = 0;
  while (filled < chunk.size()) {
    const std::int64_t read = reader(chunk.data() + filled, chunk.size() - filled);
    if (read < 0) return -1;
    if (read == 0) break;
    filled += static_cast<std::size_t>(read);
  }
  return static_cast<std::int64_t>(filled);
}

// One chunk of each: how they part, or nothing when both go on alike.
std::optional<TComparison> Judge(const char* want, std::int64_t wanted, const char* have,
                                 std::int64_t had, std::int64_t offset) {
  const std::int64_t common = std::min(wanted, had);
  // memcmp compares whole words at a time; the byte is looked for only once
  // it says that there is one.
  if (std::memcmp(want, have, static_cast<std::size_t>(common)) != 0) {
    const auto differ = std::mismatch(want, want + common, have);
    return TComparison{TCompareResult::Differs, offset + (differ.first - want)};
  }
  // Lengths count only once the common part matches: of 10 expected bytes against 7, a wrong byte
  // 3 gives Differs at 3, and 7 good ones give Short at 7.
  if (had < wanted) return TComparison{TCompareResult::Short, offset + had};
  if (had > wanted) return TComparison{TCompareResult::Long, offset + wanted};
  // A chunk that is not full means both streams have ended. Streams of exactly one full chunk take
  // another round, which compares 0 bytes with 0 and ends here.
  if (wanted < static_cast<std::int64_t>(kChunkBytes)) {
    return TComparison{TCompareResult::Same, offset + wanted};
  }
  return std::nullopt;
}

}  // namespace

TComparison CompareStreams(const TByteReader& expected, const TByteReader& actual) {
  std::vector<char> want(kChunkBytes);
  std::vector<char> have(kChunkBytes);
  for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(kChunkBytes)) {
    const std::int64_t wanted = Fill(expected, want);
    if (wanted < 0) return {TCompareResult::ExpectedUnreadable, offset};
    const std::int64_t had = Fill(actual, have);
    if (had < 0) return {TCompareResult::ActualUnreadable, offset};
    if (const auto parted = Judge(want.data(), wanted, have.data(), had, offset)) return *parted;
  }
}

TComparison CompareWithBytes(std::span<const std::uint8_t> expected, const TByteReader& actual) {
  const auto* want = reinterpret_cast<const char*>(expected.data());
  const auto size = static_cast<std::int64_t>(expected.size());
  std::vector<char> have(kChunkBytes);
  for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(kChunkBytes)) {
    // Becomes 0 once the expected bytes are used up, so whatever the actual stream still gives is
    // reported as Long at `size`.
    const std::int64_t wanted =
        std::clamp<std::int64_t>(size - offset, 0, static_cast<std::int64_t>(kChunkBytes));
    const std::int64_t had = Fill(actual, have);
    if (had < 0) return {TCompareResult::ActualUnreadable, offset};
    if (const auto parted = Judge(want + offset, wanted, have.data(), had, offset)) return *parted;
  }
}

}  // namespace vellisk
