// Where the recovery data of a split goes, planned from the sizes alone: the
// disks the split announces are the disks it writes, and no file planned for
// a disk is larger than the disk's room. Sets of every size the format
// allows, checked by arithmetic, and small ones against the files written.
#include "recovery/recovery_layout.h"

#include <gtest/gtest.h>

#include <map>

#include "core/piece_set.h"
#include "recovery/par2/set_reader.h"
#include "recovery/parity_disk.h"
#include "recovery/planned_parity.h"

namespace vellisk::test {
namespace {

constexpr DiskRoom k144M = {1457664, 512};
constexpr DiskRoom k720K = {730112, 1024};
constexpr DiskRoom k125M = {1250304, 1024};
constexpr std::int32_t k1410KB = 1410 * 1024;
constexpr std::int32_t k705KB = 705 * 1024;
constexpr std::int32_t k1024KB = 1024 * 1024;
constexpr std::int32_t kLargestFile = 2147483647;

std::vector<par2::PieceFile> PiecesOf(const std::string& file, std::int32_t size,
                                      std::int32_t pieceSize) {
  TPieceHeader header;
  header.FileSize = size;
  header.PieceSize = pieceSize;
  return PieceFilesOf(PiecePlan(header, file));
}

// Every piece described in exactly one part, each part within the room.
void ExpectPartsFit(const RecoveryLayout& layout, const std::vector<par2::PieceFile>& pieces,
                    const DiskRoom& room) {
  std::size_t next = 0;
  for (const PieceRange& part : layout.parts) {
    EXPECT_EQ(part.first, next);
    std::uint64_t bytes =
        par2::MainPacketBytes(pieces.size()) + par2::CreatorPacketBytes(par2::kCreator);
    for (std::size_t k = part.first; k < part.first + part.count; ++k)
      bytes += par2::FilePacketsBytes(pieces[k].name, 1);
    EXPECT_LE(room.Taken(bytes), room.freeBytes);
    next += part.count;
  }
  EXPECT_EQ(next, layout.Described() ? 0 : pieces.size());
}

struct SizeCase {
  const char* what;
  std::int32_t fileSize;
  std::int32_t pieceSize;
  DiskRoom room;
  std::uint32_t slices;
  // The description's parts, on folders and drives and on new images (a
  // file a disk); 0: every recovery disk described.
  std::size_t parts;
  std::size_t partsOnImages;
};

TEST(RecoveryLayout, RecoveryDisksForSetsOfEverySize) {
  const SizeCase cases[] = {
      {"10 MB on 1.44M", 10000000, k1410KB, k144M, 1, 0, 0},
      {"10 MB on 1.44M, 3 slices", 10000000, k1410KB, k144M, 3, 0, 0},
      {"10 MB on 720K", 10000000, k705KB, k720K, 1, 0, 0},
      {"72 MB on 1.44M", 72000000, k1410KB, k144M, 1, 0, 0},
      {"75 MB on 1.44M", 75000000, k1410KB, k144M, 1, 1, 1},
      {"80 MB on 1.44M", 80000000, k1410KB, k144M, 1, 1, 1},
      {"80 MB on 1.44M, 2 slices", 80000000, k1410KB, k144M, 2, 1, 1},
      {"120 MB on 720K", 120000000, k705KB, k720K, 1, 1, 1},
      {"300 MB on 1.44M, 2 slices", 300000000, k1410KB, k144M, 2, 1, 1},
      {"largest on 1.44M", kLargestFile, k1410KB, k144M, 1, 1, 1},
      {"largest on 1.44M, 100 slices", kLargestFile, k1410KB, k144M, 100, 1, 1},
      {"largest on 1.25M", kLargestFile, k1024KB, k125M, 1, 1, 1},
      {"largest on 720K", kLargestFile, k705KB, k720K, 100, 2, 2},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto pieces = PiecesOf("BIGFILE1.BIN", c.fileSize, c.pieceSize);
    for (const bool together : {false, true}) {
      const RecoveryLayout layout = PlanRecoveryDisks(pieces, c.slices, c.room, together);
      const std::size_t parts = together ? c.partsOnImages : c.parts;
      EXPECT_EQ(layout.parts.size(), parts) << "on images: " << together;
      EXPECT_EQ(layout.Disks(), static_cast<std::int32_t>(c.slices + 2 * parts));
      ExpectPartsFit(layout, pieces, c.room);
      // A slice alone, as long as the longest piece, fits any disk.
      EXPECT_LE(c.room.Taken(par2::RecoverySlicePacketBytes(pieces.front().length)),
                c.room.freeBytes);
    }
  }
  EXPECT_EQ(PiecesOf("BIGFILE1.BIN", kLargestFile, k1410KB).size(), 1488u);
  EXPECT_EQ(PiecesOf("BIGFILE1.BIN", kLargestFile, k705KB).size(), 2975u);
}

// The files made for each disk of the layout, with a real set writer: each
// within the room, and all of them together one set again, slices and all.
TEST(RecoveryLayout, TheFilesWrittenAreThoseThePlanFitted) {
  std::vector<par2::PieceFile> pieces;
  std::vector<par2::Bytes> bytes;
  for (int k = 0; k < 40; ++k) {
    pieces.push_back({"report.0" + std::string(k < 10 ? "0" : "") + std::to_string(k), 1000});
    bytes.push_back(par2::Bytes(1000, static_cast<std::uint8_t>(k * 7 + 1)));
  }
  par2::SetWriter writer(pieces, 3);
  for (std::size_t k = 0; writer.NeedsFirstBytes(); ++k) writer.GiveFirstBytes(k, bytes[k]);
  for (const par2::Bytes& piece : bytes) writer.Write(piece);
  // Room for a slice and some ten descriptions a disk.
  const DiskRoom room = {4096, 512};
  for (const bool together : {false, true}) {
    SCOPED_TRACE(together);
    const RecoveryLayout layout = PlanRecoveryDisks(pieces, 3, room, together);
    ASSERT_GT(layout.parts.size(), 2u);
    std::map<std::string, int> names;
    par2::SetReader reader;
    for (std::int32_t disk = 0; disk < layout.Disks(); ++disk) {
      std::uint64_t taken = 0;
      for (const ParityFile& file :
           MakeParityDisk(writer, "report", layout, pieces, disk, together)) {
        taken += room.Taken(file.bytes.size());
        ++names[file.name];
        // Only the first copy of the description, and the slices.
        if (disk < static_cast<std::int32_t>(layout.parts.size() + layout.slices))
          reader.Parse(file.bytes, file.name);
      }
      EXPECT_LE(taken, room.freeBytes) << "disk " << disk;
    }
    for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name;
    EXPECT_EQ(names.count("report.par2"), 1u);
    EXPECT_EQ(names.count("report.copy.par2"), 1u);
    EXPECT_EQ(names.count("report.vol2+1.par2"), 1u);
    par2::AssembledSet set = reader.Assemble();
    ASSERT_TRUE(set.set) << static_cast<int>(set.problem);
    EXPECT_EQ(set.set->files.size(), pieces.size());
    EXPECT_EQ(set.set->recovery.size(), 3u);
    EXPECT_EQ(reader.FaultCount(), 0u);
  }
}

// While the description fits beside a slice, the disks are those of old.
TEST(RecoveryLayout, ASmallSetKeepsTheDescriptionOnEveryRecoveryDisk) {
  const auto pieces = PiecesOf("report.lzh", 3000000, k1410KB);
  const RecoveryLayout layout = PlanRecoveryDisks(pieces, 2, k144M, false);
  EXPECT_TRUE(layout.Described());
  EXPECT_TRUE(layout.indexApart);
  EXPECT_EQ(layout.Disks(), 2);
  // Past the room for the index beside the first recovery file, that file
  // takes the index's name.
  const RecoveryLayout fuller =
      PlanRecoveryDisks(PiecesOf("report.lzh", 10000000, k705KB), 1, k720K, false);
  EXPECT_TRUE(fuller.Described());
  EXPECT_FALSE(fuller.indexApart);
}

}  // namespace
}  // namespace vellisk::test
