// Eight MD5 streams in the lanes of AVX2; built with -mavx2 and called only
// when the processor and the system have it.
#include <immintrin.h>

#include "transfer/par2/md5_lane_steps.h"

namespace vellisk::par2::lanes {
namespace {

// Holds the same 32-bit word of eight streams in one vector, so one operation advances eight
// hashes.
struct Avx2 {
  using T = __m256i;
  static constexpr std::size_t kLanes = 8;
  static T Load(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const T*>(p));
  }
  static void Store(std::uint32_t* p, T v) { _mm256_storeu_si256(reinterpret_cast<T*>(p), v); }
  static T Set(std::uint32_t k) { return _mm256_set1_epi32(static_cast<int>(k)); }
  static void Words(const std::uint8_t* const* data, std::size_t offset, T (&m)[16]) {
    WordsThroughMemory<Avx2>(data, offset, m);
  }
  static T Add(T a, T b) { return _mm256_add_epi32(a, b); }
  template <int N>
  static T Rotl(T a) {
    // AVX2 has no 32-bit rotate, so two shifts are joined: N = 7 pairs a left shift of 7 with a
    // right shift of 25.
    return _mm256_or_si256(_mm256_slli_epi32(a, N), _mm256_srli_epi32(a, 32 - N));
  }
  static T F(T b, T c, T d) {
    return _mm256_xor_si256(d, _mm256_and_si256(b, _mm256_xor_si256(c, d)));
  }
  static T G(T b, T c, T d) {
    // andnot inverts its first operand, so this picks b's bit where d's is 1, else c's.
    return _mm256_or_si256(_mm256_and_si256(d, b), _mm256_andnot_si256(d, c));
  }
  static T H(T b, T c, T d) { return _mm256_xor_si256(_mm256_xor_si256(b, c), d); }
  static T I(T b, T c, T d) {
    // XOR with all ones stands for NOT d.
    return _mm256_xor_si256(c, _mm256_or_si256(b, _mm256_xor_si256(d, _mm256_set1_epi32(-1))));
  }
};

}  // namespace

// Needs eight readable inputs and eight states even for fewer streams; UpdateSideBySide fills the
// spare lanes.
void CompressAvx2(std::uint32_t* const* states, const std::uint8_t* const* data,
                  std::size_t blocks) {
  Compress<Avx2>(states, data, blocks);
}

}  // namespace vellisk::par2::lanes
