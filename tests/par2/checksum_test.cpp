// MD5 and CRC-32 against their published vectors, and fed in pieces of every
// size as the copy loops feed them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recovery/par2/crc32.h"
#include "recovery/par2/md5.h"
#include "tests/par2/support/par2_fixture.h"

namespace vellisk::test {
namespace {

using par2::AsBytes;

// Each byte gives two lowercase digits, high half first, so 0xd4 becomes "d4", the form in which
// the expected digests are written.
std::string Hex(const par2::Md5Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) text += {kDigits[byte >> 4], kDigits[byte & 15]};
  return text;
}

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, GivesTheDigestsOfTheRfcTestSuite) {
  // The lengths also try the padding: the 62-character text leaves no room for it in its only
  // 64-byte block, and the million bytes fill 15625 blocks exactly, so the padding takes one of
  // its own.
  const struct {
    std::string text;
    const char* digest;
  } kCases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
       "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {std::string(1000000, 'a'), "7707d6ae4e027c70eea2a935c2296f21"},
  };
  for (const auto& c : kCases) EXPECT_EQ(Hex(par2::Md5Of(AsBytes(c.text))), c.digest) << c.text;
}

TEST(Crc32, GivesTheCheckValuesOfCrc32IsoHdlc) {
  // The run of zero bytes must not give 0: the register starts as all ones, so leading zeros count
  // too.
  const struct {
    std::string text;
    std::uint32_t crc;
  } kCases[] = {
      {"", 0},
      {"a", 0xe8b7be43},
      {"123456789", 0xcbf43926},
      {"The quick brown fox jumps over the lazy dog", 0x414fa339},
      {std::string(32, '\0'), 0x190a55ad},
      {std::string(32, '\xff'), 0xff6cab0b},
  };
  for (const auto& c : kCases) EXPECT_EQ(par2::Crc32Of(AsBytes(c.text)), c.crc) << c.text;
}

// Pieces that end inside a 64-byte block, on its edge and past several; the
// padding rules of MD5 change at 55 and 56 bytes left over.
TEST(Checksums, AreTheSameFedInPiecesOfAnySize) {
  const Bytes bytes = RandomBytes(5000, 3);
  const par2::ByteView all(bytes);
  // 1000 divides the 5000 bytes evenly, while 4999 leaves a last piece of a single byte.
  for (std::size_t piece : {1, 3, 55, 56, 63, 64, 65, 1000, 4999}) {
    par2::Md5 md5;
    par2::Crc32 crc;
    for (std::size_t at = 0; at < all.size(); at += piece) {
      // The minimum cuts the last piece to what is left, since a subspan past the end is
      // undefined.
      md5.Update(all.subspan(at, std::min(piece, all.size() - at)));
      crc.Update(all.subspan(at, std::min(piece, all.size() - at)));
    }
    // The one-call result is the reference here, so this shows only that the cuts make no
    // difference; the published vectors above hold the values themselves.
    EXPECT_EQ(md5.Finish(), par2::Md5Of(all)) << piece;
    EXPECT_EQ(crc.Value(), par2::Crc32Of(all)) << piece;
  }
}

TEST(Checksums, GoOnAfterADigestIsTakenAndCountZerosAsBytes) {
  const Bytes head = RandomBytes(100, 4);
  Bytes padded = head;
  padded.resize(100 + 9000, 0);
  par2::Md5 md5;
  par2::Crc32 crc;
  md5.Update(head);
  crc.Update(head);
  EXPECT_EQ(md5.Finish(), par2::Md5Of(head));
  // The digest was taken 36 bytes into a block, so taking it must leave the running state intact.
  // The zeros fill the other 28 bytes, then 140 whole blocks, and leave 12 over.
  md5.UpdateZeros(9000);
  crc.UpdateZeros(9000);
  EXPECT_EQ(md5.Finish(), par2::Md5Of(padded));
  EXPECT_EQ(crc.Value(), par2::Crc32Of(padded));
}

}  // namespace
}  // namespace vellisk::test
