// Sixteen MD5 streams in the lanes of AVX-512: a rotate of its own, and each
// round function one instruction (a truth table over three inputs). Built
// with -mavx512f and called only when the processor and the system have it.
#include <immintrin.h>

#include "transfer/par2/md5_lane_steps.h"

namespace vellisk::par2::lanes {
namespace {

struct Avx512 {
  using T = __m512i;
  static constexpr std::size_t kLanes = 16;
  static T Load(const std::uint32_t* p) { return _mm512_loadu_si512(p); }
  static void Store(std::uint32_t* p, T v) { _mm512_storeu_si512(p, v); }
  static T Set(std::uint32_t k) { return _mm512_set1_epi32(static_cast<int>(k)); }
  static T Add(T a, T b) { return _mm512_add_epi32(a, b); }
  template <int N>
  static T Rotl(T a) {
    return _mm512_rol_epi32(a, N);
  }
  // The truth tables, inputs (b, c, d) as bits 2, 1, 0 of the row.
  static T F(T b, T c, T d) { return _mm512_ternarylogic_epi32(b, c, d, 0xca); }
  static T G(T b, T c, T d) { return _mm512_ternarylogic_epi32(b, c, d, 0xe4); }
  static T H(T b, T c, T d) { return _mm512_ternarylogic_epi32(b, c, d, 0x96); }
  static T I(T b, T c, T d) { return _mm512_ternarylogic_epi32(b, c, d, 0x39); }
};

}  // namespace

void CompressAvx512(std::uint32_t* const* states, const std::uint8_t* const* data,
                    std::size_t blocks) {
  Compress<Avx512>(states, data, blocks);
}

}  // namespace vellisk::par2::lanes
