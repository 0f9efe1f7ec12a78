// MD5 and CRC-32 against their published vectors, and fed in pieces of every
// size as the copy loops feed them; every way this processor offers (MD5 in
// SIMD lanes, CRC-32 by folding) against the plain one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/par2/support/par2_fixture.h"
#include "transfer/par2/crc32.h"
#include "transfer/par2/md5.h"

namespace vellisk::test {
namespace {

using par2::AsBytes;

std::string Hex(const par2::Md5Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) text += {kDigits[byte >> 4], kDigits[byte & 15]};
  return text;
}

// The test suite of RFC 1321, appendix A.5.
TEST(Md5, GivesTheDigestsOfTheRfcTestSuite) {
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
  for (const par2::Crc32Way way : par2::Crc32WaysHere()) {
    for (const auto& c : kCases) {
      par2::Crc32 crc(way);
      crc.Update(AsBytes(c.text));
      EXPECT_EQ(crc.Value(), c.crc) << c.text << " way " << static_cast<int>(way);
    }
  }
}

// Lengths around the 16-byte and 64-byte steps of the folding, and long runs
// fed in uneven parts; zeros too, as the padding of a slice.
TEST(Crc32, FoldingGivesWhatTheTablesGive) {
  const Bytes bytes = RandomBytes(70000, 11);
  const par2::ByteView all(bytes);
  for (const par2::Crc32Way way : par2::Crc32WaysHere()) {
    for (std::size_t length : {0, 15, 16, 63, 64, 65, 79, 80, 127, 128, 129, 191, 1000, 70000}) {
      par2::Crc32 tables(par2::Crc32Way::Tables), other(way);
      tables.Update(all.first(length));
      for (std::size_t at = 0; at < length; at += 777)
        other.Update(all.subspan(at, std::min<std::size_t>(777, length - at)));
      EXPECT_EQ(other.Value(), tables.Value()) << length << " way " << static_cast<int>(way);
      tables.UpdateZeros(length * 3 + 1);
      other.UpdateZeros(length * 3 + 1);
      EXPECT_EQ(other.Value(), tables.Value()) << length << " zeros, way " << static_cast<int>(way);
    }
  }
}

std::vector<par2::Md5Digest> SideBySide(par2::Md5Lanes lanes, const std::vector<par2::ByteView>& in,
                                        std::size_t part) {
  std::vector<par2::Md5> streams(in.size());
  std::vector<par2::Md5*> pointers;
  for (par2::Md5& stream : streams) pointers.push_back(&stream);
  std::size_t longest = 0;
  for (const par2::ByteView& bytes : in) longest = std::max(longest, bytes.size());
  for (std::size_t at = 0; at < longest || at == 0; at += part) {
    std::vector<par2::ByteView> parts;
    for (const par2::ByteView& bytes : in)
      parts.push_back(at < bytes.size() ? bytes.subspan(at, std::min(part, bytes.size() - at))
                                        : par2::ByteView{});
    par2::Md5::UpdateSideBySide(pointers, parts, lanes);
  }
  std::vector<par2::Md5Digest> digests;
  for (const par2::Md5& stream : streams) digests.push_back(stream.Finish());
  return digests;
}

TEST(Md5, InLanesGivesTheDigestsOfTheRfcTestSuite) {
  const std::vector<std::string> texts = {
      "",
      "a",
      "abc",
      "message digest",
      "abcdefghijklmnopqrstuvwxyz",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
      "12345678901234567890123456789012345678901234567890123456789012345678901234567890"};
  const std::vector<std::string> kDigests = {
      "d41d8cd98f00b204e9800998ecf8427e", "0cc175b9c0f1b6a831c399e269772661",
      "900150983cd24fb0d6963f7d28e17f72", "f96b697d7cb7938d525a2f31aaf161d0",
      "c3fcd3d76192e4007dfb496cca67e13b", "d174ab98d277d9f5a5611c2c9f419d9f",
      "57edf4a22be3c955ac49da2e2107b67a"};
  std::vector<par2::ByteView> in;
  for (const std::string& text : texts) in.push_back(AsBytes(text));
  for (const par2::Md5Lanes lanes : par2::Md5LanesHere()) {
    const auto digests = SideBySide(lanes, in, 1 << 20);
    for (std::size_t i = 0; i < texts.size(); ++i)
      EXPECT_EQ(Hex(digests[i]), kDigests[i]) << texts[i] << " lanes " << static_cast<int>(lanes);
  }
}

// Streams of lengths around the padding's edges (55, 56, 63, 64), empty
// ones, more streams than lanes, lengths that part company after a few
// blocks, fed whole and in parts that leave blocks unfinished.
TEST(Md5, InLanesGivesWhatOneStreamGives) {
  const std::vector<std::size_t> lengths = {0,   1,   55,  56,   57,   63,   64,   65,  119, 120,
                                            127, 128, 129, 1000, 4096, 4097, 5000, 777, 64,  0};
  std::vector<Bytes> inputs;
  std::vector<par2::ByteView> in;
  for (std::size_t i = 0; i < lengths.size(); ++i)
    inputs.push_back(RandomBytes(lengths[i], 20 + i));
  for (const Bytes& bytes : inputs) in.push_back(bytes);
  for (const par2::Md5Lanes lanes : par2::Md5LanesHere()) {
    for (std::size_t part : {1, 30, 64, 100, 4096, 1 << 20}) {
      for (std::size_t first : {std::size_t{1}, in.size()}) {
        const std::vector<par2::ByteView> some(in.begin(), in.begin() + first);
        const auto digests = SideBySide(lanes, some, part);
        for (std::size_t i = 0; i < some.size(); ++i)
          EXPECT_EQ(digests[i], par2::Md5Of(some[i]))
              << "length " << some[i].size() << " part " << part << " lanes "
              << static_cast<int>(lanes);
      }
    }
  }
}

// Pieces that end inside a 64-byte block, on its edge and past several; the
// padding rules of MD5 change at 55 and 56 bytes left over.
TEST(Checksums, AreTheSameFedInPiecesOfAnySize) {
  const Bytes bytes = RandomBytes(5000, 3);
  const par2::ByteView all(bytes);
  for (std::size_t piece : {1, 3, 55, 56, 63, 64, 65, 1000, 4999}) {
    par2::Md5 md5;
    par2::Crc32 crc;
    for (std::size_t at = 0; at < all.size(); at += piece) {
      md5.Update(all.subspan(at, std::min(piece, all.size() - at)));
      crc.Update(all.subspan(at, std::min(piece, all.size() - at)));
    }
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
  md5.UpdateZeros(9000);
  crc.UpdateZeros(9000);
  EXPECT_EQ(md5.Finish(), par2::Md5Of(padded));
  EXPECT_EQ(crc.Value(), par2::Crc32Of(padded));
}

}  // namespace
}  // namespace vellisk::test
