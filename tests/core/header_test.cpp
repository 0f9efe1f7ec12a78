/*
 * Checks the fixed 1024-byte piece header in both directions, and the piece sizes and counts.
 * Writing is compared with literal bytes and offsets, so a layout error shared by ToBytes and
 * FromBytes cannot hide behind a matching round trip. Reading is checked by that round trip and by
 * a hand-made header.
 */
#include <gtest/gtest.h>

#include "core/piece_header.h"

namespace vellisk {
namespace {

// Needs four bytes from at onwards. The top byte is widened to unsigned first, since shifting it
// as an int could run into the sign bit.
std::int32_t Int32At(const HeaderBytes& bytes, std::size_t at) {
  return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                   static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

// The end is exclusive: 11 to 256 covers bytes 11 through 255.
bool ZeroFrom(const HeaderBytes& bytes, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(PieceHeader, FieldsSitAtTheirOffsetsLittleEndianWithZerosElsewhere) {
  TPieceHeader header;
  header.FileName = "report.lzh";
  header.FileSize = 3000000;
  header.Mark = 104;
  header.FileDate = 0x2A432083;
  header.PieceSize = 1443840;

  const HeaderBytes bytes = header.ToBytes();

  ASSERT_EQ(bytes.size(), 1024u);
  // The name is stored with its length in front, so its text starts at byte 1.
  EXPECT_EQ(bytes[0], 10);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 11), "report.lzh");
  EXPECT_TRUE(ZeroFrom(bytes, 11, 256));
  EXPECT_EQ(bytes[256], 0xC0);  // 3000000 = 0x002DC6C0
  EXPECT_EQ(bytes[257], 0xC6);
  EXPECT_EQ(bytes[258], 0x2D);
  EXPECT_EQ(bytes[259], 0x00);
  EXPECT_EQ(Int32At(bytes, 260), 104);
  EXPECT_EQ(Int32At(bytes, 264), 0x2A432083);
  EXPECT_EQ(Int32At(bytes, 268), 1443840);
  EXPECT_TRUE(ZeroFrom(bytes, 272, 1024));
}

TEST(PieceHeader, LongNameIsCutTo255Bytes) {
  TPieceHeader header;
  header.FileName = std::string(300, 'n');

  const HeaderBytes bytes = header.ToBytes();

  EXPECT_EQ(bytes[0], 255);
  EXPECT_EQ(bytes[255], 'n');
  // The size field begins right after the name's last byte; zero here shows that the cut name did
  // not spill into it.
  EXPECT_EQ(Int32At(bytes, 256), 0);
}

TEST(PieceHeader, ReadsBackWhatItWroteNegativeValuesIncluded) {
  TPieceHeader header;
  header.FileName = std::string("\x83\x5C.lzh");
  header.FileSize = -2;
  header.Mark = 104;
  header.FileDate = -1;
  header.PieceSize = 721920;

  EXPECT_EQ(TPieceHeader::FromBytes(header.ToBytes()), header);
}

TEST(PieceHeader, NameTakesOnlyTheCountedBytes) {
  HeaderBytes bytes{};
  bytes[0] = 3;
  // All 255 name bytes are filled, so the count alone, not a zero byte, can end the name at three.
  for (std::size_t i = 1; i < 256; ++i) bytes[i] = 'x';

  EXPECT_EQ(TPieceHeader::FromBytes(bytes).FileName, "xxx");
}

TEST(PieceSizes, SizeListIndexesMapToTheTableAndOthersToNothing) {
  EXPECT_EQ(PieceSizeForIndex(0), 1443840);
  EXPECT_EQ(PieceSizeForIndex(1), 1048576);
  EXPECT_EQ(PieceSizeForIndex(2), 721920);
  EXPECT_EQ(PieceSizeForIndex(-1), std::nullopt);
  EXPECT_EQ(PieceSizeForIndex(3), std::nullopt);
}

TEST(PieceSizes, PieceCountRoundsUpAndIsAtLeastOne) {
  struct Case {
    std::int64_t size;
    std::int64_t pieces;
  };
  // The edges are one exact piece, one byte more, and an empty file, which still takes a piece.
  // 3000000 exceeds two pieces (2887680), so it needs three.
  for (const Case c : {Case{0, 1}, Case{1, 1}, Case{1443840, 1}, Case{1443841, 2},
                       Case{2 * 1443840, 2}, Case{3000000, 3}}) {
    EXPECT_EQ(PieceCount(c.size, 1443840), c.pieces) << c.size;
  }
}

}  // namespace
}  // namespace vellisk
