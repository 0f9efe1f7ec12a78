#pragma once
// CRC-32 as in Ethernet and ZIP (reflected polynomial 0xEDB88320), fed in
// pieces of any length: PAR2's quick checksum of each slice.
#include <cstdint>
#include <span>

namespace vellisk::par2 {

class Crc32 {
 public:
  void Update(std::span<const std::uint8_t> bytes);
  void UpdateZeros(std::uint64_t count);
  std::uint32_t Value() const { return ~FRegister; }

 private:
  std::uint32_t FRegister = 0xffffffff;
};

std::uint32_t Crc32Of(std::span<const std::uint8_t> bytes);

}  // namespace vellisk::par2
