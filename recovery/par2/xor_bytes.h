#pragma once
// into[i] ^= from[i]: the sum of slices for the recovery slice of exponent 0,
// whose every input constant raised to 0 is 1.
#include <cstdint>
#include <span>

namespace vellisk::par2 {

void XorInto(std::span<std::uint8_t> into, std::span<const std::uint8_t> from);

}  // namespace vellisk::par2
