#pragma once
// GF(2^16) as PAR2 2.0 fixes it: the field of the polynomial
// x^16 + x^12 + x^3 + x + 1 (0x1100B), slices read as little-endian 16-bit
// words, and each input slice weighed by a constant of its own, 2 to a power
// not divisible by 3, 5, 17 or 257, so that the recovery slice of exponent e
// is the sum over the input slices of constant^e times the slice.
#include <array>
#include <cstdint>
#include <span>

namespace vellisk::par2 {

using GfWord = std::uint16_t;

// How many input slices PAR2's constants number.
inline constexpr std::uint32_t kInputConstants = 32768;

GfWord GfMultiply(GfWord a, GfWord b);
GfWord GfPower(GfWord base, std::uint64_t exponent);
// `a` must not be 0.
GfWord GfInverse(GfWord a);
// The constant of input slice `index` (from 0, in PAR2's order of the slices),
// below kInputConstants.
GfWord InputConstant(std::uint32_t index);
// InputConstant(index) to the power `exponent`.
GfWord InputFactor(std::uint32_t index, std::uint32_t exponent);

// One factor times runs of words, added into a slice: a table for the low
// byte of a word and one for the high byte, since the product of a word is
// the sum of those of its two bytes.
class GfScaler {
 public:
  explicit GfScaler(GfWord factor);
  // slice[offset...] += factor * bytes, where bytes[0] stands at byte
  // `offset` of the slice (an odd offset is the high byte of a word). The
  // slice must hold the words the bytes fall in.
  void AddInto(std::span<std::uint8_t> slice, std::size_t offset,
               std::span<const std::uint8_t> bytes) const;

 private:
  GfWord FFactor;
  std::array<GfWord, 256> FLow;
  std::array<GfWord, 256> FHigh;
};

}  // namespace vellisk::par2
