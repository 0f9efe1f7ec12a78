#pragma once
// GF(2^16) the slow way, bit by bit from PAR2's definition, as the reference
// the fast arithmetic is held to.
#include <cstdint>
#include <vector>

namespace vellisk::test {

inline std::uint16_t SlowMultiply(std::uint16_t a, std::uint16_t b) {
  std::uint32_t product = 0;
  for (int bit = 0; bit < 16; ++bit)
    if (b >> bit & 1) product ^= std::uint32_t{a} << bit;
  for (int bit = 31; bit >= 16; --bit)
    if (product >> bit & 1) product ^= 0x1100Bu << (bit - 16);
  return static_cast<std::uint16_t>(product);
}

inline std::uint16_t SlowPower(std::uint16_t base, std::uint64_t exponent) {
  std::uint16_t result = 1;
  for (std::uint64_t i = 0; i < exponent; ++i) result = SlowMultiply(result, base);
  return result;
}

// The exponent n of the constant 2^n of input slice `index`.
inline std::uint32_t SlowConstantLog(std::uint32_t index) {
  std::uint32_t n = 0;
  for (std::uint32_t found = 0;;) {
    ++n;
    if (n % 3 != 0 && n % 5 != 0 && n % 17 != 0 && n % 257 != 0 && found++ == index) return n;
  }
}

// The word sum of `factor` times each little-endian word of `slice`, added to `into`.
inline void SlowAddScaled(std::vector<std::uint8_t>& into, const std::vector<std::uint8_t>& slice,
                          std::uint16_t factor) {
  for (std::size_t at = 0; at < slice.size(); at += 2) {
    const std::uint16_t word =
        static_cast<std::uint16_t>(slice[at] | (at + 1 < slice.size() ? slice[at + 1] << 8 : 0));
    const std::uint16_t product = SlowMultiply(factor, word);
    into[at] ^= static_cast<std::uint8_t>(product);
    into[at + 1] ^= static_cast<std::uint8_t>(product >> 8);
  }
}

}  // namespace vellisk::test
