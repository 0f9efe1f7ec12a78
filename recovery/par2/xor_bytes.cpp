#include "recovery/par2/xor_bytes.h"

#include <cstring>

namespace vellisk::par2 {

void XorInto(std::span<std::uint8_t> into, std::span<const std::uint8_t> from) {
  std::uint8_t* out = into.data();
  const std::uint8_t* in = from.data();
  std::size_t left = from.size() < into.size() ? from.size() : into.size();
  // Eight bytes at a time, through memcpy so that no alignment is assumed.
  for (; left >= 8; out += 8, in += 8, left -= 8) {
    std::uint64_t a, b;
    std::memcpy(&a, out, 8);
    std::memcpy(&b, in, 8);
    a ^= b;
    std::memcpy(out, &a, 8);
  }
  for (; left > 0; ++out, ++in, --left) *out ^= *in;
}

}  // namespace vellisk::par2
