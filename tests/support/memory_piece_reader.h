#pragma once
// A piece held in memory, for the tests' piece sources: it gives its bytes
// up to `failAt` and then fails, saying where, as a damaged disk would.
#include <algorithm>
#include <cstring>
#include <string>

#include "core/piece_reader.h"

namespace vellisk::test {

class MemoryPieceReader : public PieceReader {
 public:
  explicit MemoryPieceReader(std::string bytes, std::size_t failAt = std::string::npos,
                             bool zeroFilled = false)
      : FBytes(std::move(bytes)), FFailAt(failAt), FZeroFilled(zeroFilled) {}

  std::int32_t Read(void* buffer, std::int32_t count) override {
    const std::size_t end = std::min(FBytes.size(), FFailAt);
    const std::size_t taken = std::min<std::size_t>(static_cast<std::size_t>(count), end - FAt);
    std::memcpy(buffer, FBytes.data() + FAt, taken);
    FAt += taken;
    if (taken < static_cast<std::size_t>(count) && FAt == FFailAt) {
      Fail("unreadable from byte " + std::to_string(FFailAt));
    }
    return static_cast<std::int32_t>(taken);
  }
  bool ZeroFilled() const override { return FZeroFilled; }

 private:
  std::string FBytes;
  std::size_t FFailAt;
  bool FZeroFilled;
  std::size_t FAt = 0;
};

}  // namespace vellisk::test
