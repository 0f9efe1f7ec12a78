// CRC-32 by carry-less multiplication: 64 bytes folded onto the next 64 in
// four 16-byte lanes (after Gopal et al., "Fast CRC Computation for Generic
// Polynomials Using PCLMULQDQ Instruction", Intel, 2009). Built with -msse2
// -mpclmul and called only when the processor has both.
#include <emmintrin.h>
#include <wmmintrin.h>

#include <cstddef>
#include <cstdint>

namespace vellisk::par2::folding {
namespace {

// x^(4*128+32) and x^(4*128-32), then x^(128+32) and x^(128-32), modulo the
// polynomial, bit-reflected and shifted by one: folding 64 bytes forward,
// then 16.
constexpr std::int64_t kBy64Low = 0x154442bd4, kBy64High = 0x1c6e41596;
constexpr std::int64_t kBy16Low = 0x1751997d0, kBy16High = 0x0ccaa009e;

__m128i Load(const std::uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// `x` moved forward by as many bits as `k` stands for, joined to `next`.
__m128i Fold(__m128i x, __m128i k, __m128i next) {
  const __m128i low = _mm_clmulepi64_si128(x, k, 0x00);
  const __m128i high = _mm_clmulepi64_si128(x, k, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), next);
}

}  // namespace

// Folds the first whole 16-byte blocks of `count` >= 64 bytes, the register
// `crc` standing in front of them, into 16 bytes `rest` that leave the same
// remainder; returns how many bytes were folded.
std::size_t Fold(std::uint32_t crc, const std::uint8_t* p, std::size_t count, std::uint8_t* rest) {
  __m128i x0 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(crc)));
  __m128i x1 = Load(p + 16), x2 = Load(p + 32), x3 = Load(p + 48);
  std::size_t at = 64;
  const __m128i by64 = _mm_set_epi64x(kBy64High, kBy64Low);
  for (; count - at >= 64; at += 64) {
    x0 = Fold(x0, by64, Load(p + at));
    x1 = Fold(x1, by64, Load(p + at + 16));
    x2 = Fold(x2, by64, Load(p + at + 32));
    x3 = Fold(x3, by64, Load(p + at + 48));
  }
  const __m128i by16 = _mm_set_epi64x(kBy16High, kBy16Low);
  __m128i x = Fold(Fold(Fold(x0, by16, x1), by16, x2), by16, x3);
  for (; count - at >= 16; at += 16) x = Fold(x, by16, Load(p + at));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(rest), x);
  return at;
}

}  // namespace vellisk::par2::folding
