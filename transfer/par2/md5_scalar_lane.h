#pragma once
// One lane of plain 32-bit words, for the MD5 steps where no vector unit is
// used. Only for translation units built without extra instruction sets.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vellisk::par2::lanes {

struct Scalar {
  using T = std::uint32_t;
  static constexpr std::size_t kLanes = 1;
  static T Load(const std::uint32_t* p) { return *p; }
  static void Store(std::uint32_t* p, T v) { *p = v; }
  static T Set(std::uint32_t k) { return k; }
  static void Words(const std::uint8_t* const* data, std::size_t offset, T (&m)[16]) {
    for (int i = 0; i < 16; ++i) std::memcpy(&m[i], data[0] + offset + 4 * i, 4);
  }
  static T Add(T a, T b) { return a + b; }
  template <int N>
  static T Rotl(T a) {
    return std::rotl(a, N);
  }
  static T F(T b, T c, T d) { return d ^ (b & (c ^ d)); }
  static T G(T b, T c, T d) { return (d & b) + (~d & c); }
  static T H(T b, T c, T d) { return b ^ c ^ d; }
  static T I(T b, T c, T d) { return c ^ (b | ~d); }
};

}  // namespace vellisk::par2::lanes
