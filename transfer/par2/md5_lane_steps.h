#pragma once
// The 64 steps of MD5 over a vector of lanes, for each instruction set's
// translation unit to instantiate with its own vector type `V`. `V` gives
// the type T, kLanes, Load, Store, Set, Add, Rotl<n>, the four round
// functions F, G, H, I, and Words (WordsThroughMemory serves). Included only where the flags of one
// instruction set apply; nothing else of the library may be inlined here, or the linker might keep
// a copy built for a processor that lacks the instructions.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace vellisk::par2::lanes {

inline constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

inline constexpr int kShift[4][4] = {
    {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

template <int I>
constexpr int WordIndex() {
  if constexpr (I < 16) {
    return I;
  } else if constexpr (I < 32) {
    return (5 * I + 1) % 16;
  } else if constexpr (I < 48) {
    return (3 * I + 5) % 16;
  } else {
    return (7 * I) % 16;
  }
}

template <class V, int I>
inline typename V::T Mix(typename V::T b, typename V::T c, typename V::T d) {
  if constexpr (I < 16) {
    return V::F(b, c, d);
  } else if constexpr (I < 32) {
    return V::G(b, c, d);
  } else if constexpr (I < 48) {
    return V::H(b, c, d);
  } else {
    return V::I(b, c, d);
  }
}

template <class V, int I>
inline void Step(typename V::T (&r)[4], const typename V::T (&m)[16]) {
  typename V::T& a = r[(64 - I) % 4];
  const typename V::T b = r[(65 - I) % 4];
  const typename V::T c = r[(66 - I) % 4];
  const typename V::T d = r[(67 - I) % 4];
  const typename V::T f =
      V::Add(V::Add(a, V::Add(V::Set(kSine[I]), m[WordIndex<I>()])), Mix<V, I>(b, c, d));
  a = V::Add(b, V::template Rotl<kShift[I / 16][I % 4]>(f));
}

template <class V, int... I>
inline void AllSteps(typename V::T (&r)[4], const typename V::T (&m)[16],
                     std::integer_sequence<int, I...>) {
  (Step<V, I>(r, m), ...);
}

// Each lane's sixteen words side by side, so that word i of every lane
// loads as one vector; x86 is little-endian, as MD5 reads its words.
template <class V>
inline void WordsThroughMemory(const std::uint8_t* const* data, std::size_t offset,
                               typename V::T (&m)[16]) {
  alignas(64) std::uint32_t words[16][V::kLanes];
  for (std::size_t lane = 0; lane < V::kLanes; ++lane) {
    for (int i = 0; i < 16; ++i) std::memcpy(&words[i][lane], data[lane] + offset + 4 * i, 4);
  }
  for (int i = 0; i < 16; ++i) m[i] = V::Load(words[i]);
}

template <class V>
void Compress(std::uint32_t* const* states, const std::uint8_t* const* data, std::size_t blocks) {
  using T = typename V::T;
  constexpr std::size_t kLanes = V::kLanes;
  alignas(64) std::uint32_t words[4][kLanes];
  T state[4];
  for (int k = 0; k < 4; ++k) {
    for (std::size_t lane = 0; lane < kLanes; ++lane) words[k][lane] = states[lane][k];
    state[k] = V::Load(words[k]);
  }
  for (std::size_t block = 0; block < blocks; ++block) {
    T m[16];
    V::Words(data, 64 * block, m);
    T r[4] = {state[0], state[1], state[2], state[3]};
    AllSteps<V>(r, m, std::make_integer_sequence<int, 64>{});
    for (int k = 0; k < 4; ++k) state[k] = V::Add(state[k], r[k]);
  }
  for (int k = 0; k < 4; ++k) {
    V::Store(words[k], state[k]);
    for (std::size_t lane = 0; lane < kLanes; ++lane) states[lane][k] = words[k][lane];
  }
}

}  // namespace vellisk::par2::lanes
