#pragma once
// MD5 (RFC 1321), fed in pieces of any length: the checksum PAR2 puts on
// files, slices and its own packets.
#include <array>
#include <cstdint>
#include <span>

namespace vellisk::par2 {

using Md5Digest = std::array<std::uint8_t, 16>;

class Md5 {
 public:
  void Update(std::span<const std::uint8_t> bytes);
  void UpdateZeros(std::uint64_t count);
  // The digest of everything given so far; the object itself is left as it
  // was, so that more bytes may follow (a padded slice continues a file).
  Md5Digest Finish() const;
  std::uint64_t Length() const { return FLength; }

 private:
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 4> FState = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  std::array<std::uint8_t, 64> FPending{};
  std::uint64_t FLength = 0;  // bytes given
};

Md5Digest Md5Of(std::span<const std::uint8_t> bytes);

}  // namespace vellisk::par2
