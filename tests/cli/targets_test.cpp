// The split's targets for images and drives, driven as the split drives
// them: each piece read back as written, and a piece that cannot be made
// leaves nothing behind.
#include <gtest/gtest.h>

#include "core/targets/medium_target.h"
#include "core/targets/new_image_target.h"
#include "tests/cli/cli_fixture.h"
#include "tests/fat/support/fat_images.h"

namespace vellisk::test {
namespace {

PlannedPiece Piece(const std::string& name) {
  return {name, PieceSpan{}};
}

std::string ReadAll(PieceReader& reader) {
  std::string bytes(4096, '\0');
  std::string all;
  for (std::int32_t read; (read = reader.Read(bytes.data(), 4096)) > 0;) all.append(bytes, 0, read);
  return all;
}

void WritePiece(PieceTarget& target, const TargetPiece& piece, const std::string& bytes) {
  const auto writer = target.Create(piece);
  ASSERT_TRUE(writer);
  ASSERT_TRUE(writer->Write(bytes.data(), static_cast<std::int32_t>(bytes.size())));
  ASSERT_TRUE(writer->Flush()) << writer->Failure();
}

TEST(NewImageTarget, EachPieceOnANewImageReadsBackAsWritten) {
  const TempFolder folder;
  NewImageTarget target(folder.Root(), fat::DiskKind::Floppy720, "CP932");
  EXPECT_EQ(target.BlankFreeBytes(), 713 * 1024);
  const TargetPiece piece = target.Locate(Piece("ソフト.001"));
  EXPECT_EQ(piece.place, folder / "ソフト.001.img");
  EXPECT_FALSE(target.PieceExists(piece));

  WritePiece(target, piece, std::string(5000, 's'));

  EXPECT_TRUE(target.PieceExists(piece));
  const Opened<PieceWriter> again = target.Create(piece);  // never a second time
  EXPECT_FALSE(again);
  EXPECT_NE(again.Failure(), "");
  const auto back = target.ReadBack(piece);
  ASSERT_TRUE(back);
  EXPECT_EQ(ReadAll(*back), std::string(5000, 's'));
}

TEST(MediumTarget, APieceReadsBackAndALaterOneFindsTheFirst) {
  const TempFolder folder;
  SaveImage(folder / "disk.img", MakeImage("1440", {}));
  MediumTarget target(folder / "disk.img", "CP932");

  const TargetPiece first = target.Locate(Piece("a.000"));
  ASSERT_TRUE(target.FreeSpace(first).bytes);
  const std::int64_t freeBefore = *target.FreeSpace(first).bytes;
  WritePiece(target, first, std::string(3000, 'a'));

  const TargetPiece again = target.Locate(Piece("a.000"));
  EXPECT_TRUE(target.PieceExists(again));
  EXPECT_EQ(target.FreeSpace(again).bytes, freeBefore - 3072);  // six 512-byte clusters
  const auto back = target.ReadBack(again);
  ASSERT_TRUE(back);
  EXPECT_EQ(ReadAll(*back), std::string(3000, 'a'));
  EXPECT_EQ(target.FreeSpace(again).failure, "");

  // No FAT volume: the disk cannot be queried, nor the piece created, and
  // each says why.
  SaveImage(folder / "disk.img", Image(1474560, 0));
  const TargetPiece unusable = target.Locate(Piece("a.001"));
  const FreeBytes free = target.FreeSpace(unusable);
  EXPECT_FALSE(free.bytes);
  EXPECT_NE(free.failure, "");
  EXPECT_EQ(target.Create(unusable).Failure(), free.failure);
}

}  // namespace
}  // namespace vellisk::test
