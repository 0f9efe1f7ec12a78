// The command line's split --verify and --only, and check --against, run as
// the real program.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "tests/cli/cli_fixture.h"
#include "tests/fat/support/fat_images.h"
#include "tests/fat/support/loop_device.h"
#include "tests/flaky_disk/flaky_disk.h"

namespace vellisk::test {
namespace {

constexpr std::size_t kSize = 3000000;  // three disks of "1410KB"

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The disk the program under test reads back from. Under Wine an unbuffered
// handle reads through the host's cache, where Windows would reach the disk
// (VELLISK_CLI_UNCACHED_DISK says so): there the disk keeps no cache, so that
// every read still reaches its medium.
FlakyDisk::Options DiskForTheProgram() {
  const char* uncached = std::getenv("VELLISK_CLI_UNCACHED_DISK");
  return {.Uncached = uncached != nullptr && *uncached != '\0'};
}

TEST_F(CliTest, VerifyInBatchAnswersNoToAnotherDiskAndFails) {
  SpeakJapanese();
  FlakyDisk disk(DiskForTheProgram());
  VELLISK_REQUIRE_FLAKY_DISK(disk);
  MakeFile("data.lzh", kSize);
  disk.FlipBit("data.001", 777);

  const Result result = Run({"split", "data.lzh", disk.Root(), "--verify", "--batch"});

  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Has(result.out, "[警告] 2枚目のﾃﾞｨｽｸを読み返すと、書いた内容と違います\n" +
                                  disk / "data.001" + ": 777バイト目から違う\n"))
      << result.out;
  EXPECT_TRUE(Has(result.out, "同じ内容を書き直しますか？ (y/n) n\n[警告] 処理が中止されました"))
      << result.out;
  EXPECT_FALSE(Has(result.out, "3枚目")) << result.out;
  EXPECT_FALSE(Has(result.out, "処理が終了しました")) << result.out;
}

// Pieces inside floppy images are read back past the cache too: the image
// file is flushed and dropped from the cache before its piece is read.
TEST_F(CliTest, VerifyReadsPiecesInImagesBackFromTheDisk) {
  SpeakJapanese();
  FlakyDisk disk(DiskForTheProgram());
  VELLISK_REQUIRE_FLAKY_DISK(disk);
  MakeFile("data.lzh", 100000);
  fs::create_directories(Path("dry"));
  struct Case {
    const char* what;
    std::string image;  // the image file that holds the piece, in the folder
    bool blankDrive;    // a blank image given as the DRIVE, rather than --images
  } cases[] = {
      {"split --images", "data.000.img", false},
      {"a floppy image as the drive", "disk.img", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto split = [&](const std::string& folder, bool verify) {
      if (c.blankDrive) SaveImage(folder + c.image, MakeImage("1440", {}));
      std::vector<std::string> args{"split", "data.lzh", "--batch"};
      if (c.blankDrive) args.push_back(folder + c.image);
      if (!c.blankDrive) args.insert(args.end(), {"--images", folder});
      if (verify) args.push_back("--verify");
      return Run(args);
    };
    // Where the piece lies in the image, from the same split without faults.
    ASSERT_EQ(split(Path("dry").string() + "/", false).status, 0);
    const std::size_t piece = Slurp(Path("dry") / c.image)
                                  .find(
                                      "\x08"
                                      "data.lzh");
    ASSERT_NE(piece, std::string::npos);
    disk.FlipBit(c.image, static_cast<std::int64_t>(piece) + 5000);

    const Result result = split(disk.Root(), true);

    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Has(result.out, "[警告] 1枚目のﾃﾞｨｽｸを読み返すと、書いた内容と違います\n"))
        << result.out;
    EXPECT_TRUE(Has(result.out, ": 5000バイト目から違う\n")) << result.out;
    EXPECT_FALSE(Has(result.out, "処理が終了しました")) << result.out;
    disk.Heal();
    fs::remove(disk / c.image);
    fs::remove(Path("dry") / c.image);
  }
}

// A floppy drive (a loop device stands in) is flushed and dropped from the
// cache as a whole before each piece is read back from it.
TEST_F(CliTest, VerifyReadsPiecesBackFromADrive) {
  SpeakJapanese();
  const std::string data = MakeFile("photo.jpg", 1000000);
  SaveImage(Path("disk.img"), MakeImage("1440", {}));
  const LoopDevice drive(Path("disk.img"));
  SKIP_WITHOUT_LOOP(drive);

  const Result split =
      Run({"split", "photo.jpg", drive.Path(), "--verify", "--batch", "--size", "705KB"});

  EXPECT_EQ(split.status, 0) << split.out << split.err;
  EXPECT_TRUE(Has(split.out, "処理が終了しました")) << split.out;
  EXPECT_FALSE(Has(split.out, "書いた内容と違います")) << split.out;
  EXPECT_TRUE(Has(split.out, "2枚目のﾃﾞｨｽｸを読み返し、書いた内容と一致しました: ")) << split.out;
  const Result restore = Run({"restore", drive.Path(), "out", "--batch"});
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_EQ(Slurp(Path("out/photo.jpg")), data);
}

TEST_F(CliTest, VerifyOfAGoodSetFinishes) {
  SpeakJapanese();
  const std::string data = MakeFile("data.lzh", kSize);

  const Result result = Run({"split", "data.lzh", "disk", "--verify", "--batch"});

  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_TRUE(Has(result.out, "処理が終了しました")) << result.out;
  EXPECT_EQ(Slurp(Path("disk/data.000")).substr(1024) + Slurp(Path("disk/data.001")) +
                Slurp(Path("disk/data.002")),
            data);
}

TEST_F(CliTest, OnlyWritesThoseDisksAndRefusesOnesBeyondTheSet) {
  SpeakJapanese();
  MakeFile("data.lzh", kSize);
  ASSERT_EQ(Run({"split", "data.lzh", "disk", "--batch"}).status, 0);

  const Result some = Run({"split", "data.lzh", "out", "--only", "3,1", "--verify", "--batch"});
  EXPECT_EQ(some.status, 0) << some.out << some.err;
  EXPECT_TRUE(Has(some.out, "1枚目") && Has(some.out, "3枚目") && !Has(some.out, "2枚目"))
      << some.out;
  EXPECT_EQ(Slurp(Path("out/data.000")), Slurp(Path("disk/data.000")));
  EXPECT_EQ(Slurp(Path("out/data.002")), Slurp(Path("disk/data.002")));
  EXPECT_FALSE(fs::exists(Path("out/data.001")));

  fs::remove_all(Path("out"));
  fs::create_directories(Path("out"));
  const Result beyond = Run({"split", "data.lzh", "out", "--only", "2,4", "--batch"});
  EXPECT_EQ(beyond.status, 1);
  EXPECT_TRUE(Has(beyond.out, "指定したﾃﾞｨｽｸ番号がない(全3枚)")) << beyond.out;
  EXPECT_TRUE(fs::is_empty(Path("out")));
}

// Each piece against what a split of the file writes, header included.
TEST_F(CliTest, CheckAgainstSaysOfEachPieceWhetherItMatches) {
  const std::string data = MakeFile("data.lzh", kSize);
  ASSERT_EQ(Run({"split", "data.lzh", "disk", "--batch"}).status, 0);
  const std::string pieces[] = {Slurp(Path("disk/data.000")), Slurp(Path("disk/data.001")),
                                Slurp(Path("disk/data.002"))};
  std::string flipped = pieces[1];
  flipped[4321] ^= 0x10;
  struct Case {
    const char* what;
    const char* piece;
    std::string bytes;  // what the piece holds instead; "-" removes it
    std::string verdict;
  } cases[] = {
      {"a whole set", nullptr, "", ""},
      {"one wrong byte", "data.001", flipped, "data.001  differs at byte 4321"},
      {"a missing piece", "data.002", "-", "data.002  missing"},
      {"a short piece", "data.002", pieces[2].substr(0, 1000),
       "data.002  short (1000 of 112320 bytes)"},
      {"a long piece", "data.001", pieces[1] + "x", "data.001  long (more than 1443840 bytes)"},
      {"a wrong name in the header", "data.000", "e" + pieces[0].substr(1),
       "data.000  differs at byte 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.piece && c.bytes == "-") fs::remove(Path("disk") / c.piece);
    if (c.piece && c.bytes != "-") Spill(Path("disk") / c.piece, c.bytes);

    const Result result = Run({"check", "disk", "--against", "data.lzh"});

    EXPECT_EQ(result.status, c.piece ? 1 : 0) << result.out << result.err;
    const std::string expected[] = {"data.000  matches", "data.001  matches", "data.002  matches"};
    for (int k = 0; k < 3; ++k) {
      const bool changed = c.piece && std::string(c.piece).back() - '0' == k;
      const std::string& line = changed ? c.verdict : expected[k];
      EXPECT_TRUE(Has(result.out, "  " + line)) << line << "\n" << result.out;
    }
    if (c.piece) Spill(Path("disk") / c.piece, pieces[std::string(c.piece).back() - '0']);
  }
}

// A file of the same name, size and time with other bytes: the headers are
// alike, so the data itself must be compared.
TEST_F(CliTest, CheckAgainstADifferentFileOfTheSameSizeFails) {
  MakeFile("data.lzh", kSize);
  ASSERT_EQ(Run({"split", "data.lzh", "disk", "--batch"}).status, 0);
  fs::create_directories(Path("other"));
  const std::string other = MakeFile("other.lzh", kSize + 1).substr(1);
  Spill(Path("other/data.lzh"), other);
  fs::last_write_time(Path("other/data.lzh"), fs::last_write_time(Path("data.lzh")));

  const Result result = Run({"check", "disk", "--against", "other/data.lzh"});

  EXPECT_EQ(result.status, 1);
  EXPECT_TRUE(Has(result.out, "  data.000  differs at byte 1024")) << result.out;
  EXPECT_TRUE(Has(result.out, "  data.001  differs at byte 0")) << result.out;
}

}  // namespace
}  // namespace vellisk::test
