#include "platform/files/byte_compare.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vellisk::files {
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

}  // namespace

TComparison CompareStreams(const TByteReader& expected, const TByteReader& actual) {
  std::vector<char> want(kChunkBytes);
  std::vector<char> have(kChunkBytes);
  for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(kChunkBytes)) {
    const std::int64_t wanted = Fill(expected, want);
    if (wanted < 0) return {TCompareResult::ExpectedUnreadable, offset};
    const std::int64_t had = Fill(actual, have);
    if (had < 0) return {TCompareResult::ActualUnreadable, offset};
    const std::int64_t common = std::min(wanted, had);
    // memcmp compares whole words at a time; the byte is looked for only
    // once it says that there is one.
    if (std::memcmp(want.data(), have.data(), static_cast<std::size_t>(common)) != 0) {
      const auto differ = std::mismatch(want.begin(), want.begin() + common, have.begin());
      return {TCompareResult::Differs, offset + (differ.first - want.begin())};
    }
    if (had < wanted) return {TCompareResult::Short, offset + had};
    if (had > wanted) return {TCompareResult::Long, offset + wanted};
    if (wanted < static_cast<std::int64_t>(kChunkBytes))
      return {TCompareResult::Same, offset + wanted};
  }
}

}  // namespace vellisk::files
