// `vellisk split --restorer`: VELLISK.COM on disk 1 after its piece, on every
// kind of target, counted in disk 1's free space; the set restores as before.
#include "dos/restorer.h"

#include <gtest/gtest.h>

#include "tests/cli/cli_fixture.h"
#include "tests/fat/support/fat_images.h"

namespace vellisk::test {
namespace {

// Must equal the "--size 705KB" the tests pass, since file sizes and disk counts below are worked
// out from it.
constexpr std::int64_t kPieceBytes = 705 * 1024;
constexpr std::int64_t kFreeOf144 = 2847 * 512;  // a blank 1.44M disk

// As a string, so that it compares directly with what Slurp and Mcopied return.
std::string Restorer() {
  const auto bytes = RestorerBytes();
  return {bytes.begin(), bytes.end()};
}

class RestorerCliTest : public CliTest {
 protected:
  // Restores `sources` in order into a new folder "back" and compares with the original, which
  // must still lie unchanged in the test's folder. EXPECT_TRUE on == keeps a mismatch from
  // printing whole binaries. A failed ASSERT leaves only this helper, not the calling test.
  void ExpectRestores(const std::vector<std::string>& sources, const std::string& file) {
    fs::create_directory(Path("back"));
    std::vector<std::string> args = {"restore"};
    args.insert(args.end(), sources.begin(), sources.end());
    args.insert(args.end(), {"back", "--batch"});
    const Result restored = Run(args);
    ASSERT_EQ(restored.status, 0) << restored.out << restored.err;
    EXPECT_TRUE(Slurp(Path("back") / file) == Slurp(Path(file)));
  }
};

// The upper bound is eight 512-byte clusters; the lower one catches an empty or truncated
// restorer.
TEST_F(RestorerCliTest, IsSmallEnoughForDisk1) {
  EXPECT_GT(Restorer().size(), 1000u);
  EXPECT_LE(Restorer().size(), 4096u);
}

TEST_F(RestorerCliTest, AFolderGetsItOnDisk1Only) {
  // Ten bytes past two full pieces: 721920 + 721920 + 10, hence three disks.
  MakeFile("photo.jpg", 2 * kPieceBytes + 10);
  fs::create_directory(Path("disk"));
  const Result split =
      Run({"split", "photo.jpg", "disk", "--size", "705KB", "--restorer"}, "y\ny\ny\n");
  ASSERT_EQ(split.status, 0) << split.err;
  EXPECT_NE(split.out.find("3 disks are needed."), std::string::npos)
      << "the count of disks is unchanged";
  EXPECT_TRUE(Slurp(Path("disk") / "VELLISK.COM") == Restorer());
  // VELLISK.COM lies beside the pieces here and must not disturb the restore.
  ExpectRestores({"disk"}, "photo.jpg");
}

TEST_F(RestorerCliTest, OnImagesItIsOnTheImageOfDisk1) {
  // Exactly two pieces, so there is a second image to find without the restorer.
  MakeFile("photo.jpg", 2 * kPieceBytes);
  fs::create_directory(Path("images"));
  const Result split =
      Run({"split", "photo.jpg", "--images", "images", "--disk", "720K", "--restorer", "--verify"});
  ASSERT_EQ(split.status, 0) << split.err;
  EXPECT_TRUE(Mcopied("images/photo.000.img", "VELLISK.COM") == Restorer());
  ExpectSound("images/photo.000.img");
  const ToolRun second = RunTool(Mtools("mdir -b", Path("images/photo.001.img")));
  EXPECT_EQ(second.output.find("VELLISK"), std::string::npos) << second.output;
  ExpectRestores({"images/photo.000.img", "images/photo.001.img"}, "photo.jpg");
}

TEST_F(RestorerCliTest, AnImageFileAsTheDriveGetsItAfterThePiece) {
  MakeFile("memo.txt", 5000);
  SaveImage(Path("disk.img"), MakeImage("1440", {}));
  const Result split = Run({"split", "memo.txt", "disk.img", "--restorer", "--batch"});
  ASSERT_EQ(split.status, 0) << split.err;
  EXPECT_TRUE(Mcopied("disk.img", "VELLISK.COM") == Restorer());
  ExpectSound("disk.img");
  ExpectRestores({"disk.img"}, "memo.txt");
}

// A disk with room for its piece but not for the restorer gets the
// free-space question, and is left as it was.
TEST_F(RestorerCliTest, Disk1MustHoldItToo) {
  MakeFile("memo.txt", 5000);
  // 721920 + 1024 for the header + 2048 = 724992 bytes. The refusal depends on the restorer
  // needing more than those last 2048, and on the check counting a full 705KB piece although
  // memo.txt has only 5000 bytes.
  const std::int64_t room = kPieceBytes + 1024 + 2048;
  // The filler is 1457664 - 724992 = 732672 bytes, exactly 1431 clusters of 512, so no rounding
  // changes the free space.
  SaveImage(Path("full.img"), MakeImage("1440", {{"filler", std::string(kFreeOf144 - room, 'f')}}));
  const std::string before = Slurp(Path("full.img"));
  const Result refused =
      Run({"split", "memo.txt", "full.img", "--size", "705KB", "--restorer", "--batch"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.out.find(std::to_string(room)), std::string::npos) << refused.out;
  EXPECT_TRUE(Slurp(Path("full.img")) == before);

  // The same untouched image takes the piece without the option, so the restorer alone caused the
  // refusal.
  const Result without = Run({"split", "memo.txt", "full.img", "--size", "705KB", "--batch"});
  EXPECT_EQ(without.status, 0) << without.out << without.err;
}

TEST_F(RestorerCliTest, AnOldRestorerOnDisk1IsNotReplaced) {
  MakeFile("memo.txt", 5000);
  fs::create_directory(Path("disk"));
  Spill(Path("disk") / "VELLISK.COM", "old");
  const Result split = Run({"split", "memo.txt", "disk", "--restorer", "--batch"});
  EXPECT_EQ(split.status, 1);
  EXPECT_EQ(Slurp(Path("disk") / "VELLISK.COM"), "old");
  // The refusal leaves no piece behind either.
  EXPECT_FALSE(fs::exists(Path("disk") / "memo.000"));
}

TEST_F(RestorerCliTest, IsForSplitOnly) {
  const Result refused = Run({"restore", "disk", "back", "--restorer"});
  // A rejected command line gives 2, unlike the 1 of a split that was refused above.
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--restorer is for split"), std::string::npos);
}

}  // namespace
}  // namespace vellisk::test
