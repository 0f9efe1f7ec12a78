// The writer's fuzz target as a test: its seeds, and a fixed series of
// mutations of them, through the writer and its own oracle (fuzz_writer.h).
// Where the writer takes a disk, fsck.fat must have found it sound and must
// find it sound with the piece in it.
#include <gtest/gtest.h>

#include <random>

#include "tests/fat/fuzz_one_image.h"
#include "tests/fat/fuzz_writer.h"
#include "tests/fat/support/fuzz_seeds.h"
#include "tests/support/shell_quoted.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

bool FsckAccepts(const Image& image) {
  const TempFolder scratch;
  SaveImage(scratch / "disk.img", image);
  return RunTool("fsck.fat -n " + ShellQuoted(scratch / "disk.img")).status == 0;
}

TEST(WriterFuzz, EverySeedTakesThePieceAndStaysSound) {
  for (const FuzzSeed& seed : FuzzSeeds()) {
    SCOPED_TRACE(seed.name);
    const std::vector<Image> taken = FuzzWriter(seed.bytes.data(), seed.bytes.size());
    EXPECT_FALSE(taken.empty());
    for (const Image& disk : taken) EXPECT_TRUE(FsckAccepts(disk));
    FuzzOneImage(seed.bytes.data(), seed.bytes.size());
  }
}

// A raw seed's boot sector, FATs and directories mutated: whatever the
// writer takes, fsck.fat took before and takes after.
TEST(WriterFuzz, MutatedSeedsAreRefusedOrStaySoundForFsck) {
  const Image base = FuzzSeeds().front().bytes;
  // Up to SUB's folder, which mtools put in the first clusters.
  const std::size_t metadata = LayoutOf(base).dataOffset + 4 * LayoutOf(base).clusterBytes;
  std::mt19937 random(25);
  std::size_t taken = 0;
  for (int round = 0; round < 200; ++round) {
    Image image = base;
    const int changes = 1 + static_cast<int>(random() % 3);
    for (int i = 0; i < changes; ++i)
      image[random() % metadata] = static_cast<std::uint8_t>(random());
    for (const Image& disk : FuzzWriter(image.data(), image.size())) {
      ++taken;
      EXPECT_TRUE(FsckAccepts(image)) << "round " << round;
      EXPECT_TRUE(FsckAccepts(disk)) << "round " << round;
    }
  }
  EXPECT_GT(taken, 0u);
}

}  // namespace
}  // namespace vellisk::test
