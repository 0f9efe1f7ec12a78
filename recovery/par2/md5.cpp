/*
 * Computes MD5 over 64-byte blocks. Update first completes a block left pending by an earlier
 * call, then compresses whole blocks straight from the input and keeps the remainder for the next
 * call. FLength counts all bytes given, and its remainder by 64 is also the fill of the pending
 * block. Finish pads and closes a copy, so the running state stays open.
 */
#include "recovery/par2/md5.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace vellisk::par2 {
namespace {

std::uint32_t LoadLe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

constexpr std::uint32_t kSine[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

// Step I's round function, and which word of the block it takes; the steps
// are unrolled at compile time, so that each shift is a constant.
template <int I>
std::uint32_t Mix(std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  // Takes the bit of c where b has a one and that of d elsewhere, in three operations.
  if constexpr (I < 16) return d ^ (b & (c ^ d));
  // The two terms never have a one in the same place, so adding them is the same as OR.
  if constexpr (I >= 16 && I < 32) return (d & b) + (~d & c);
  if constexpr (I >= 32 && I < 48) return b ^ c ^ d;
  if constexpr (I >= 48) return c ^ (b | ~d);
}

template <int I>
constexpr int WordIndex() {
  constexpr int kStart[4] = {0, 1, 5, 0}, kStride[4] = {1, 5, 3, 7};
  // The full step number can be used because 16 times any stride vanishes modulo 16: step 17 takes
  // (1 + 5 * 17) % 16 = word 6.
  return (kStart[I / 16] + kStride[I / 16] * I) % 16;
}

template <int I>
void Step(std::uint32_t (&r)[4], const std::uint32_t (&m)[16]) {
  // The registers stay put and their roles rotate: step 0 writes r[0], step 1 writes r[3] and
  // reads r[0] as its b.
  std::uint32_t& a = r[(64 - I) % 4];
  const std::uint32_t b = r[(65 - I) % 4], c = r[(66 - I) % 4], d = r[(67 - I) % 4];
  const std::uint32_t f = a + kSine[I] + m[WordIndex<I>()] + Mix<I>(b, c, d);
  a = b + std::rotl(f, kShift[I / 16][I % 4]);
}

// The comma fold runs the steps in rising order, which they need, since each reads what the one
// before wrote.
template <int... I>
void AllSteps(std::uint32_t (&r)[4], const std::uint32_t (&m)[16],
              std::integer_sequence<int, I...>) {
  (Step<I>(r, m), ...);
}

}  // namespace

void Md5::Compress(const std::uint8_t* block) {
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = LoadLe32(block + 4 * i);
  // The steps work on a copy because the old state is added to their result at the end.
  std::uint32_t r[4] = {FState[0], FState[1], FState[2], FState[3]};
  AllSteps(r, m, std::make_integer_sequence<int, 64>{});
  for (int i = 0; i < 4; ++i) FState[i] += r[i];
}

void Md5::Update(std::span<const std::uint8_t> bytes) {
  // An empty span may hold a null pointer, which must not reach memcpy.
  if (bytes.empty()) return;
  std::size_t used = FLength % 64;
  FLength += bytes.size();
  const std::uint8_t* next = bytes.data();
  std::size_t left = bytes.size();
  if (used > 0) {
    // With 60 bytes pending and 10 given, 4 complete the block and 6 are left to be kept.
    const std::size_t take = std::min(left, 64 - used);
    std::memcpy(FPending.data() + used, next, take);
    next += take;
    left -= take;
    if (used + take < 64) return;
    Compress(FPending.data());
  }
  for (; left >= 64; next += 64, left -= 64) Compress(next);
  if (left > 0) std::memcpy(FPending.data(), next, left);
}

void Md5::UpdateZeros(std::uint64_t count) {
  static constexpr std::uint8_t kZeros[4096] = {};
  for (; count > 0; count -= std::min<std::uint64_t>(count, sizeof kZeros))
    Update({kZeros, static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof kZeros))});
}

Md5Digest Md5::Finish() const {
  Md5 last = *this;
  const std::uint64_t bits = FLength * 8;
  const std::size_t used = FLength % 64;
  std::uint8_t tail[72] = {0x80};
  // Pads to 56 bytes modulo 64, leaving eight for the bit count: 55 used bytes need 1, while 56
  // need 64 and so run into a further block. With the count that makes at most 72, the size of
  // tail.
  const std::size_t padding = used < 56 ? 56 - used : 120 - used;
  for (int i = 0; i < 8; ++i) tail[padding + i] = static_cast<std::uint8_t>(bits >> (8 * i));
  last.Update({tail, padding + 8});
  Md5Digest digest;
  for (int i = 0; i < 16; ++i)
    digest[i] = static_cast<std::uint8_t>(last.FState[i / 4] >> (8 * (i % 4)));
  return digest;
}

Md5Digest Md5Of(std::span<const std::uint8_t> bytes) {
  Md5 md5;
  md5.Update(bytes);
  return md5.Finish();
}

}  // namespace vellisk::par2
