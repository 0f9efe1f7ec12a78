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
  // Sixteen blocks of sixteen words turned into sixteen vectors of one word
  // each, in registers: pairs of words, then quarters, then the 128-bit
  // quarters of four rows across.
  static void Words(const std::uint8_t* const* data, std::size_t offset, T (&m)[16]) {
    T u[4][4];  // [group of four lanes][word within each 128-bit quarter]
    for (int g = 0; g < 4; ++g) {
      T r[4];
      for (int k = 0; k < 4; ++k) r[k] = _mm512_loadu_si512(data[4 * g + k] + offset);
      const T t0 = _mm512_unpacklo_epi32(r[0], r[1]), t1 = _mm512_unpackhi_epi32(r[0], r[1]);
      const T t2 = _mm512_unpacklo_epi32(r[2], r[3]), t3 = _mm512_unpackhi_epi32(r[2], r[3]);
      u[g][0] = _mm512_unpacklo_epi64(t0, t2);
      u[g][1] = _mm512_unpackhi_epi64(t0, t2);
      u[g][2] = _mm512_unpacklo_epi64(t1, t3);
      u[g][3] = _mm512_unpackhi_epi64(t1, t3);
    }
    for (int k = 0; k < 4; ++k) {
      const T v0 = _mm512_shuffle_i32x4(u[0][k], u[1][k], 0x88);
      const T v1 = _mm512_shuffle_i32x4(u[0][k], u[1][k], 0xdd);
      const T w0 = _mm512_shuffle_i32x4(u[2][k], u[3][k], 0x88);
      const T w1 = _mm512_shuffle_i32x4(u[2][k], u[3][k], 0xdd);
      m[k] = _mm512_shuffle_i32x4(v0, w0, 0x88);
      m[4 + k] = _mm512_shuffle_i32x4(v1, w1, 0x88);
      m[8 + k] = _mm512_shuffle_i32x4(v0, w0, 0xdd);
      m[12 + k] = _mm512_shuffle_i32x4(v1, w1, 0xdd);
    }
  }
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
