#pragma once
// CRC-32 as in Ethernet and ZIP (reflected polynomial 0xEDB88320), fed in
// pieces of any length: PAR2's quick checksum of each slice.
#include <cstdint>
#include <span>
#include <vector>

namespace vellisk::par2 {

// Eight bytes a step through tables, or carry-less multiplication where the
// processor has it (about ten times faster).
enum class Crc32Way { Tables, Folding };

// Those this processor can run, the tables first.
const std::vector<Crc32Way>& Crc32WaysHere();

class Crc32 {
 public:
  explicit Crc32(Crc32Way way = Crc32WaysHere().back()) : FWay(way) {}
  void Update(std::span<const std::uint8_t> bytes);
  void UpdateZeros(std::uint64_t count);
  std::uint32_t Value() const { return ~FRegister; }

 private:
  std::uint32_t FRegister = 0xffffffff;
  Crc32Way FWay;
};

std::uint32_t Crc32Of(std::span<const std::uint8_t> bytes);

}  // namespace vellisk::par2
