/*
 * Feeds bytes to MD5 in 64-byte blocks. Update compresses whole blocks and keeps the remainder in
 * FPending, where FLength % 64 tells how many bytes are waiting. Finish pads a copy, so the stream
 * itself can take more bytes afterwards.
 */
#include "transfer/par2/md5.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "transfer/par2/md5_lane_steps.h"
#include "transfer/par2/md5_scalar_lane.h"

namespace vellisk::par2 {
namespace {

// Assembled byte by byte, so neither alignment nor the processor's byte order matters.
std::uint32_t LoadLe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

}  // namespace

void Md5::Compress(const std::uint8_t* block) {
  std::uint32_t m[16];
  for (int i = 0; i < 16; ++i) m[i] = LoadLe32(block + 4 * i);
  std::uint32_t r[4] = {FState[0], FState[1], FState[2], FState[3]};
  lanes::AllSteps<lanes::Scalar>(r, m, std::make_integer_sequence<int, 64>{});
  for (int i = 0; i < 4; ++i) FState[i] += r[i];
}

void Md5::Update(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  // Must be taken before FLength grows, or it would no longer point just past the pending bytes.
  std::size_t used = FLength % 64;
  FLength += bytes.size();
  const std::uint8_t* next = bytes.data();
  std::size_t left = bytes.size();
  if (used > 0) {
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
  // The padding, 0x80 included, ends 8 bytes short of a block: 55 used bytes take 1, 56 take 64,
  // which with the length fills all 72 bytes of tail.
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
