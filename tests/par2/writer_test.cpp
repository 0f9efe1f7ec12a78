// What the set writer puts in the index and the recovery file, read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "tests/par2/support/par2_fixture.h"
#include "transfer/par2/set_writer.h"
#include "transfer/par2/xor_bytes.h"

namespace vellisk::test {
namespace {

// The XOR of the pieces, each padded with zeros to the slice.
Bytes SumOf(const std::vector<PieceBytes>& pieces, std::size_t sliceBytes) {
  Bytes sum(sliceBytes, 0);
  for (const PieceBytes& piece : pieces) par2::XorInto(sum, piece.bytes);
  return sum;
}

TEST(SetWriter, DescribesEachPieceAsOneSliceAndSumsThemForTheRecoveryFile) {
  const struct {
    const char* what;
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
    ASSERT_TRUE(index.set) << index.detail;
    EXPECT_EQ(index.set->sliceBytes, c.sliceBytes);
    EXPECT_TRUE(index.set->recovery.empty());
    ASSERT_EQ(index.set->files.size(), pieces.size());
    for (const PieceBytes& piece : pieces) {
      const par2::FileEntry* file = index.set->Find(piece.name);
      ASSERT_NE(file, nullptr) << piece.name;
      EXPECT_EQ(file->digests.length, piece.bytes.size());
      EXPECT_EQ(file->digests.md5, par2::Md5Of(piece.bytes));
      ASSERT_EQ(file->digests.slices.size(), 1u);
      Bytes padded = piece.bytes;
      padded.resize(c.sliceBytes, 0);
      EXPECT_EQ(file->digests.slices[0].md5, par2::Md5Of(padded));
      EXPECT_EQ(file->digests.slices[0].crc, par2::Crc32Of(padded));
    }
    // The recovery file alone serves as well, with the slice.
    const par2::AssembledSet recovery = ReadSet({&written.recovery});
    ASSERT_TRUE(recovery.set) << recovery.detail;
    EXPECT_EQ(recovery.set->setId, index.set->setId);
    ASSERT_TRUE(recovery.set->recovery.contains(0));
    EXPECT_EQ(recovery.set->recovery.at(0), SumOf(pieces, c.sliceBytes));
  }
}

TEST(SetWriter, WritesTheSameFilesWhateverTheBlocksTheBytesComeIn) {
  const std::vector<PieceBytes> pieces = MakePieces("f", 3 * 1500 + 10, 1500, 3);
  const Par2Files whole = WritePar2(pieces, 1 << 20);
  for (std::size_t block : {1, 7, 1024, 2524}) {
    const Par2Files again = WritePar2(pieces, block);
    EXPECT_EQ(again.index, whole.index) << block;
    EXPECT_EQ(again.recovery, whole.recovery) << block;
  }
}

// Every piece continued in turn by a part of its own, last piece first, as
// the split's pass over the file reads them; pieces past 16 KiB, of lengths
// that end inside a block, the last a short one.
TEST(SetWriter, WritesTheSameFilesSideBySideAsOneAfterTheOther) {
  const std::vector<PieceBytes> pieces = MakePieces("f", 5 * 17001 + 77, 17001, 5);
  const Par2Files sequential = WritePar2(pieces);
  for (std::size_t part : {1, 63, 1000, 20000}) {
    std::vector<par2::PieceFile> files;
    for (const PieceBytes& piece : pieces) files.push_back({piece.name, piece.bytes.size()});
    par2::SetWriter writer(files);
    for (std::size_t at = 0; !writer.Complete(); at += part) {
      std::vector<par2::PieceBytes> parts;
      for (std::size_t k = pieces.size(); k-- > 0;) {
        const Bytes& bytes = pieces[k].bytes;
        if (at < bytes.size())
          parts.push_back(
              {k, par2::ByteView(bytes).subspan(at, std::min(part, bytes.size() - at))});
      }
      writer.WriteSideBySide(parts);
    }
    par2::MemorySink index, recovery;
    writer.WriteIndex(index);
    writer.WriteRecovery(recovery);
    EXPECT_EQ(index.Bytes(), sequential.index) << part;
    EXPECT_EQ(recovery.Bytes(), sequential.recovery) << part;
  }
}

// Two writers, each given every other piece (as two threads are), make one
// with the files of a single writer; a piece given to both is refused.
TEST(SetWriter, TwoWritersOfHalfThePiecesMakeOne) {
  const std::vector<PieceBytes> pieces = MakePieces("f", 4 * 3000 + 10, 3000, 6);
  const Par2Files single = WritePar2(pieces);
  std::vector<par2::PieceFile> files;
  for (const PieceBytes& piece : pieces) files.push_back({piece.name, piece.bytes.size()});
  par2::SetWriter even(files), odd(files), again(files);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const par2::PieceBytes part[] = {{k, pieces[k].bytes}};
    (k % 2 == 0 ? even : odd).WriteSideBySide(part);
    if (k == 1) again.WriteSideBySide(part);
  }
  EXPECT_FALSE(even.Complete());
  even.Absorb(std::move(odd));
  ASSERT_TRUE(even.Complete());
  par2::MemorySink index, recovery;
  even.WriteIndex(index);
  even.WriteRecovery(recovery);
  EXPECT_EQ(index.Bytes(), single.index);
  EXPECT_EQ(recovery.Bytes(), single.recovery);
  par2::SetWriter twice(files);
  const par2::PieceBytes first[] = {{1, pieces[1].bytes}};
  twice.WriteSideBySide(first);
  EXPECT_THROW(twice.Absorb(std::move(again)), std::logic_error);
  EXPECT_THROW(twice.Absorb(par2::SetWriter({{"g.000", 10}})), std::logic_error);
}

TEST(SetWriter, RefusesWhatNoPieceSetIs) {
  EXPECT_THROW(par2::SetWriter({}), std::invalid_argument);
  EXPECT_THROW(par2::SetWriter({{"a.000", 1024}, {"a.000", 10}}), std::invalid_argument);
  par2::SetWriter writer({{"a.000", 1030}, {"a.001", 4}});
  par2::MemorySink sink;
  writer.Write(RandomBytes(1032, 1));
  EXPECT_THROW(writer.WriteIndex(sink), std::logic_error);
  EXPECT_THROW(writer.Write(RandomBytes(3, 1)), std::logic_error);
  EXPECT_TRUE(writer.Complete());
  const Bytes three = RandomBytes(3, 1);
  const par2::PieceBytes beyond[] = {{1, three}}, noSuchPiece[] = {{2, {}}};
  EXPECT_THROW(writer.WriteSideBySide(beyond), std::logic_error);
  EXPECT_THROW(writer.WriteSideBySide(noSuchPiece), std::logic_error);
  writer.WriteIndex(sink);
  EXPECT_FALSE(sink.Bytes().empty());
}

}  // namespace
}  // namespace vellisk::test
