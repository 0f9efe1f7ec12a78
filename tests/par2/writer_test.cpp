// What the set writer puts in the index and the recovery file, read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "recovery/par2/set_writer.h"
#include "recovery/par2/xor_bytes.h"
#include "tests/par2/support/par2_fixture.h"
#include "tests/par2/support/slow_gf16.h"

namespace vellisk::test {
namespace {

// The XOR of the pieces, each padded with zeros to the slice.
Bytes SumOf(const std::vector<PieceBytes>& pieces, std::size_t sliceBytes) {
  Bytes sum(sliceBytes, 0);
  // A piece shorter than the slice needs no padding here: XOR with zero changes nothing, so the
  // tail of the sum stays as the longer pieces left it.
  for (const PieceBytes& piece : pieces) par2::XorInto(sum, piece.bytes);
  return sum;
}

TEST(SetWriter, DescribesEachPieceAsOneSliceAndSumsThemForTheRecoveryFile) {
  const struct {
    const char* what;
    // The slice is the longest piece rounded up to a multiple of four. The first piece carries a
    // 1024-byte header, so 10 data bytes make 1034 and a slice of 1036, and 2047 make 3071 and a
    // slice of 3072.
    std::size_t fileBytes, dataPerPiece, sliceBytes;
  } kCases[] = {
      {"an empty file: the header alone", 0, 2048, 1024},
      {"one short piece", 10, 2048, 1036},
      {"a first piece of no multiple of four", 3 * 2047 + 5, 2047, 3072},
      {"several full pieces", 4 * 2048, 2048, 3072},
      {"pieces beyond 16 KiB", 2 * 17000 + 3, 17000, 18024},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<PieceBytes> pieces = MakePieces("f", c.fileBytes, c.dataPerPiece, 2);
    const Par2Files written = WritePar2(pieces);
    const par2::AssembledSet index = ReadSet({&written.index});
    ASSERT_TRUE(index.set) << static_cast<int>(index.problem);
    EXPECT_EQ(index.set->sliceBytes, c.sliceBytes);
    EXPECT_TRUE(index.set->recovery.empty());
    ASSERT_EQ(index.set->files.size(), pieces.size());
    for (const PieceBytes& piece : pieces) {
      // Looked up by name, since the set lists its files in PAR2's order, which need not be that
      // of the pieces.
      const par2::FileEntry* file = index.set->Find(piece.name);
      ASSERT_NE(file, nullptr) << piece.name;
      EXPECT_EQ(file->digests.length, piece.bytes.size());
      EXPECT_EQ(file->digests.md5, par2::Md5Of(piece.bytes));
      ASSERT_EQ(file->digests.slices.size(), 1u);
      // The file's length and MD5 cover the bare bytes, but the slice's MD5 and CRC cover them
      // padded with zeros to the full slice, so a short piece has two different MD5s.
      Bytes padded = piece.bytes;
      padded.resize(c.sliceBytes, 0);
      EXPECT_EQ(file->digests.slices[0].md5, par2::Md5Of(padded));
      EXPECT_EQ(file->digests.slices[0].crc, par2::Crc32Of(padded));
    }
    // The recovery file alone serves as well, with the slice.
    const par2::AssembledSet recovery = ReadSet({&written.recovery});
    ASSERT_TRUE(recovery.set) << static_cast<int>(recovery.problem);
    EXPECT_EQ(recovery.set->setId, index.set->setId);
    ASSERT_TRUE(recovery.set->recovery.contains(0));
    // Exponent 0 turns every constant into 1, so this slice is the plain XOR of the padded pieces,
    // whatever their order.
    EXPECT_EQ(recovery.set->recovery.at(0), SumOf(pieces, c.sliceBytes));
  }
}

// Recovery slice e: the sum over the input slices, in PAR2's order of the
// files, of 2^(n_k * e) times slice k, word by word, by the slow arithmetic.
TEST(SetWriter, EachRecoverySliceWeighsEveryPieceByItsConstant) {
  const struct {
    const char* what;
    std::size_t fileBytes, dataPerPiece;
    std::uint32_t count;
  } kCases[] = {
      {"three slices of five pieces", 4 * 2048 + 5, 2048, 3},
      {"pieces beyond 16 KiB, a short last one", 2 * 17000 + 3, 17000, 4},
      {"one piece, two slices", 10, 2048, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<PieceBytes> pieces = MakePieces("f", c.fileBytes, c.dataPerPiece, 12);
    const Par2Files written = WritePar2(pieces, 1000, c.count);
    ASSERT_EQ(written.recoveries.size(), c.count);
    const par2::AssembledSet index = ReadSet({&written.index});
    ASSERT_TRUE(index.set) << static_cast<int>(index.problem);
    const std::size_t sliceBytes = static_cast<std::size_t>(index.set->sliceBytes);
    for (std::uint32_t exponent = 0; exponent < c.count; ++exponent) {
      Bytes expected(sliceBytes, 0);
      // Counts input slices across the files and starts again for each exponent. One step per file
      // is enough because each piece is exactly one slice.
      std::uint32_t slice = 0;
      for (const par2::FileEntry& file : index.set->files) {
        const auto piece = std::find_if(pieces.begin(), pieces.end(),
                                        [&](const PieceBytes& p) { return p.name == file.name; });
        ASSERT_NE(piece, pieces.end());
        Bytes padded = piece->bytes;
        padded.resize(sliceBytes, 0);
        // The logs skip multiples of 3, 5, 17 and 257, so five pieces get n = 1, 2, 4, 7, 8. The
        // fourth has the constant 2^7 = 128, and at exponent 2 its weight is 2^14 = 16384.
        const std::uint16_t constant = SlowPower(2, SlowConstantLog(slice++));
        SlowAddScaled(expected, padded, SlowPower(constant, exponent));
      }
      // Each recovery file is read without the index, so it must describe the whole set itself and
      // hold just its own slice.
      const par2::AssembledSet alone = ReadSet({&written.recoveries[exponent]});
      ASSERT_TRUE(alone.set) << static_cast<int>(alone.problem);
      EXPECT_EQ(alone.set->setId, index.set->setId);
      ASSERT_TRUE(alone.set->recovery.contains(exponent)) << exponent;
      EXPECT_EQ(alone.set->recovery.size(), 1u);
      EXPECT_TRUE(alone.set->recovery.at(exponent) == expected) << exponent;
    }
  }
}

TEST(SetWriter, WritesTheSameFilesWhateverTheBlocksTheBytesComeIn) {
  const std::vector<PieceBytes> pieces = MakePieces("f", 3 * 1500 + 10, 1500, 3);
  for (std::uint32_t count : {1u, 3u}) {
    const Par2Files whole = WritePar2(pieces, 1 << 20, count);
    // The first piece is 1024 + 1500 = 2524 bytes, so the last size ends exactly with it, while
    // blocks of 1 and 7 bytes cut through the 16-bit words that the weighted slices are reckoned
    // in.
    for (std::size_t block : {1, 7, 1024, 2524}) {
      const Par2Files again = WritePar2(pieces, block, count);
      EXPECT_EQ(again.index, whole.index) << block;
      EXPECT_EQ(again.recoveries, whole.recoveries) << count << " slices, blocks of " << block;
    }
  }
}

// Beyond exponent 0 the writer must know every piece's first bytes before
// the rest, and they must be the piece's own.
TEST(SetWriter, SeveralRecoverySlicesNeedTheFirstBytesOfEveryPieceFirst) {
  EXPECT_THROW(par2::SetWriter({{"a.000", 10}}, 0), std::invalid_argument);
  EXPECT_THROW(par2::SetWriter({{"a.000", 10}}, par2::kMostRecoverySlices + 1),
               std::invalid_argument);
  // With exponent 0 alone every weight is 1, so nothing has to be known ahead.
  EXPECT_FALSE(par2::SetWriter({{"a.000", 10}}, 1).NeedsFirstBytes());
  const Bytes piece = RandomBytes(20000, 4);
  const Bytes other = RandomBytes(20000, 5);
  const par2::ByteView first = par2::ByteView(piece).first(16384);
  // A PAR2 file id depends on the MD5 of the file's first 16 KiB, and the ids set the order that
  // hands out the constants. Until both pieces have given theirs, no weight above exponent 0 is
  // settled.
  par2::SetWriter early({{"a.000", 20000}, {"a.001", 20000}}, 2);
  early.GiveFirstBytes(0, first);
  EXPECT_TRUE(early.NeedsFirstBytes());
  EXPECT_THROW(early.Write(piece), std::logic_error);
  // A piece of 20000 bytes must give its full 16384. The refused call leaves the piece still
  // waiting, so the right bytes can follow.
  EXPECT_THROW(early.GiveFirstBytes(1, par2::ByteView(other).first(100)), std::invalid_argument);
  early.GiveFirstBytes(1, par2::ByteView(other).first(16384));
  EXPECT_FALSE(early.NeedsFirstBytes());
  early.Write(piece);
  // Bytes of another piece than the first bytes given end the piece in an error.
  EXPECT_THROW(early.Write(piece), std::runtime_error);
}

TEST(SetWriter, RefusesWhatNoPieceSetIs) {
  EXPECT_THROW(par2::SetWriter({}), std::invalid_argument);
  // Names must be unique even where the lengths differ.
  EXPECT_THROW(par2::SetWriter({{"a.000", 1024}, {"a.000", 10}}), std::invalid_argument);
  par2::SetWriter writer({{"a.000", 1030}, {"a.001", 4}});
  par2::MemorySink sink;
  // The pieces total 1034 bytes. This one block fills the first, runs on two bytes into the second
  // and leaves two missing, so the index cannot be written yet.
  writer.Write(RandomBytes(1032, 1));
  EXPECT_THROW(writer.WriteIndex(sink), std::logic_error);
  // One byte too many: the call throws, yet the two bytes that fit are taken, which is why the set
  // is complete afterwards and the index can be written.
  EXPECT_THROW(writer.Write(RandomBytes(3, 1)), std::logic_error);
  EXPECT_TRUE(writer.Complete());
  writer.WriteIndex(sink);
  EXPECT_FALSE(sink.Bytes().empty());
}

}  // namespace
}  // namespace vellisk::test
