// Four MD5 streams in the lanes of SSE2; built with -msse2 and called only
// when the processor has it.
#include <emmintrin.h>

#include "transfer/par2/md5_lane_steps.h"

namespace vellisk::par2::lanes {
namespace {

// Each operation works on four 32-bit words at once, one for each stream, and no carry or shifted
// bit crosses from one lane to the next.
struct Sse2 {
  using T = __m128i;
  static constexpr std::size_t kLanes = 4;
  // Both this load and the store below need an address aligned to 16 bytes; an unaligned one may
  // fault.
  static T Load(const std::uint32_t* p) { return _mm_load_si128(reinterpret_cast<const T*>(p)); }
  static void Store(std::uint32_t* p, T v) { _mm_store_si128(reinterpret_cast<T*>(p), v); }
  static T Set(std::uint32_t k) { return _mm_set1_epi32(static_cast<int>(k)); }
  static void Words(const std::uint8_t* const* data, std::size_t offset, T (&m)[16]) {
    WordsThroughMemory<Sse2>(data, offset, m);
  }
  static T Add(T a, T b) { return _mm_add_epi32(a, b); }
  template <int N>
  static T Rotl(T a) {
    // SSE2 has no rotate: with N = 7 the top 7 bits come back at the bottom through the right
    // shift by 25.
    return _mm_or_si128(_mm_slli_epi32(a, N), _mm_srli_epi32(a, 32 - N));
  }
  // Picks c where b has a 1 and d where it has a 0, without needing a NOT.
  static T F(T b, T c, T d) { return _mm_xor_si128(d, _mm_and_si128(b, _mm_xor_si128(c, d))); }
  // The andnot inverts its first operand, giving ~d & c.
  static T G(T b, T c, T d) { return _mm_or_si128(_mm_and_si128(d, b), _mm_andnot_si128(d, c)); }
  static T H(T b, T c, T d) { return _mm_xor_si128(_mm_xor_si128(b, c), d); }
  static T I(T b, T c, T d) {
    // XOR with all ones stands in for the missing NOT.
    return _mm_xor_si128(c, _mm_or_si128(b, _mm_xor_si128(d, _mm_set1_epi32(-1))));
  }
};

}  // namespace

void CompressSse2(std::uint32_t* const* states, const std::uint8_t* const* data,
                  std::size_t blocks) {
  Compress<Sse2>(states, data, blocks);
}

}  // namespace vellisk::par2::lanes
