/*
 * Computes CRC-32 by table lookup, eight bytes a step while they last and then one at a time. The
 * register is carried from call to call and inverted only when the value is read, so the result
 * does not depend on how the bytes were divided.
 */
#include "recovery/par2/crc32.h"

#include <algorithm>
#include <array>

namespace vellisk::par2 {
namespace {

using Table = std::array<std::array<std::uint32_t, 256>, 8>;

// Eight tables, so that eight bytes are taken at each step ("slicing by 8"):
// the checksum then keeps pace with the copy.
constexpr Table MakeTables() {
  Table t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t r = i;
    // The bracket is all ones when the low bit is set and zero otherwise, which saves a branch: r
    // = 1 becomes 0xedb88320 after one round.
    for (int bit = 0; bit < 8; ++bit) r = (r >> 1) ^ (0xedb88320u & (0u - (r & 1u)));
    t[0][i] = r;
  }
  // Table k holds the effect of a byte followed by k zero bytes.
  for (std::size_t k = 1; k < 8; ++k)
    for (std::size_t i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xff];
  return t;
}

constexpr Table kTables = MakeTables();

std::uint32_t ByteStep(std::uint32_t r, std::uint8_t byte) {
  return (r >> 8) ^ kTables[0][(r ^ byte) & 0xff];
}

std::uint32_t ByTables(std::uint32_t r, const std::uint8_t* p, std::size_t left) {
  for (; left >= 8; p += 8, left -= 8) {
    // The register reaches only into the first four bytes. p[0] has seven bytes after it, hence
    // table 7; p[7] has none, hence table 0.
    const std::uint32_t low = r ^ (std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 |
                                   std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24);
    r = kTables[7][low & 0xff] ^ kTables[6][(low >> 8) & 0xff] ^ kTables[5][(low >> 16) & 0xff] ^
        kTables[4][low >> 24] ^ kTables[3][p[4]] ^ kTables[2][p[5]] ^ kTables[1][p[6]] ^
        kTables[0][p[7]];
  }
  for (; left > 0; ++p, --left) r = ByteStep(r, *p);
  return r;
}

}  // namespace

void Crc32::Update(std::span<const std::uint8_t> bytes) {
  FRegister = ByTables(FRegister, bytes.data(), bytes.size());
}

void Crc32::UpdateZeros(std::uint64_t count) {
  static constexpr std::uint8_t kZeros[4096] = {};
  for (; count > 0; count -= std::min<std::uint64_t>(count, sizeof kZeros))
    Update({kZeros, static_cast<std::size_t>(std::min<std::uint64_t>(count, sizeof kZeros))});
}

std::uint32_t Crc32Of(std::span<const std::uint8_t> bytes) {
  Crc32 crc;
  crc.Update(bytes);
  return crc.Value();
}

}  // namespace vellisk::par2
