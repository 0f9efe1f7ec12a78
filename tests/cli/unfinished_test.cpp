// What a restore or a split that did not finish leaves, and how the next run
// goes on: at the sizes users bring (an 80 MB file is 56 pieces of 1410KB).
#include <gtest/gtest.h>
#include <utime.h>

#include <fstream>

#include "tests/cli/cli_fixture.h"

namespace {

using namespace vellisk::test;

constexpr std::size_t kFileSize = 80000000;
constexpr std::size_t kPieceSize = 1443840;

void ChangeByte(const fs::path& path, std::size_t at) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  file.seekg(static_cast<std::streamoff>(at));
  const char old = static_cast<char>(file.get());
  file.seekp(static_cast<std::streamoff>(at));
  file.put(static_cast<char>(old ^ 0x5A));
}

void Touch(const fs::path& path, time_t when) {
  const utimbuf times{when, when};
  utime(path.c_str(), &times);
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Run on Linux and, through the same table, on the Windows command line.
class PartialRestoreTest : public CliTest {
 protected:
  void SetUp() override {
    KillRunsAfter(300);
    FData = MakeFile("report.lzh", kFileSize);
    ASSERT_EQ(Run({"split", "report.lzh", "disk", "--batch"}).status, 0);
  }
  std::string FData;
};

TEST_F(PartialRestoreTest, AFailedRestoreLeavesAPartThatTheNextRunGoesOnFrom) {
  fs::create_directories(Path("spare"));
  fs::rename(Path("disk/report.002"), Path("spare/report.002"));

  const Result failed = Run({"restore", "disk", "out", "--batch"});

  EXPECT_EQ(failed.status, 1);
  EXPECT_FALSE(fs::exists(Path("out/report.lzh")));
  EXPECT_TRUE(Contains(failed.out, Shown("out/report.lzh.part"))) << failed.out;
  EXPECT_NE(ModifiedAt(Path("out/report.lzh.part")), kSomeTime);
  // Two whole pieces and the header that names their set.
  EXPECT_EQ(fs::file_size(Path("out/report.lzh.part")), 2 * kPieceSize + 1024);

  // One drive: the disks already restored are not asked for again.
  fs::rename(Path("spare/report.002"), Path("disk/report.002"));
  std::vector<std::string> asked;
  const Result again = Converse({"restore", "disk", "out"}, [&asked](const std::string& question) {
    asked.push_back(question);
    return "y";
  });

  EXPECT_EQ(again.status, 0) << again.out << again.err;
  ASSERT_EQ(asked.size(), 1 + 56 - 2) << again.out;
  EXPECT_TRUE(Contains(asked[0], "Insert disk 1.")) << asked[0];
  EXPECT_TRUE(Contains(asked[1], "Insert disk 3.")) << asked[1];
  EXPECT_TRUE(Slurp(Path("out/report.lzh")) == FData);
  EXPECT_EQ(ModifiedAt(Path("out/report.lzh")), kSomeTime);
  EXPECT_FALSE(fs::exists(Path("out/report.lzh.part")));
}

// A file of that name that is no partial restore of this set is the user's:
// the restore leaves it as it is and says so.
TEST_F(PartialRestoreTest, APartOfSomethingElseIsNeverWrittenTo) {
  for (const char* folder : {"other", "otherdisk"}) fs::create_directories(Path(folder));
  MakeFile("other/report.lzh", kFileSize - 1);
  ASSERT_EQ(Run({"split", "other/report.lzh", "otherdisk", "--batch"}).status, 0);
  const std::string otherHeader = Slurp(Path("otherdisk/report.000")).substr(0, 1024);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"notes", "the user's own notes\n"},
      {"two pieces of another set", std::string(2 * kPieceSize, 'x') + otherHeader},
      {"a piece and a half",
       std::string(kPieceSize * 3 / 2, 'x') + Slurp(Path("disk/report.000")).substr(0, 1024)},
  };
  for (const auto& c : cases) {
    Spill(Path("out/report.lzh.part"), c.bytes);

    const Result refused = Run({"restore", "disk", "out", "--batch"});

    EXPECT_EQ(refused.status, 1) << c.what;
    EXPECT_TRUE(Contains(refused.out, Shown("out/report.lzh.part") + " exists and is not"))
        << refused.out;
    EXPECT_TRUE(Slurp(Path("out/report.lzh.part")) == c.bytes) << c.what;
    EXPECT_FALSE(fs::exists(Path("out/report.lzh"))) << c.what;
  }
}

// The whole file takes its name only where nothing took it meanwhile, and
// the restore says it finished only once the file has its name.
TEST_F(PartialRestoreTest, ANameTakenDuringTheRestoreIsNotOverwritten) {
  const Result restore = Converse({"restore", "disk", "out"}, [this](const std::string& question) {
    if (Contains(question, "] Insert disk 2.")) Spill(Path("out/report.lzh"), "written meanwhile");
    return "y";
  });

  EXPECT_EQ(restore.status, 1);
  EXPECT_EQ(Slurp(Path("out/report.lzh")), "written meanwhile");
  EXPECT_TRUE(Contains(restore.out, Shown("out/report.lzh.part"))) << restore.out;
  EXPECT_FALSE(Contains(restore.out, "Finished")) << restore.out;
  EXPECT_TRUE(Slurp(Path("out/report.lzh.part")) == FData);
}

// Linux cannot shut writers out of the file being split (Windows can and
// does), so the split looks at it before and after each disk.
class SourceChangeTest : public CliTest {
 protected:
  SourceChangeTest() { KillRunsAfter(300); }
};

TEST_F(SourceChangeTest, AFileWrittenToDuringTheSplitNamesTheDisksToWriteAgain) {
  const struct {
    const char* askedFor;  // the question during which the file changes
    const char* only;
    std::vector<const char*> pieces;  // those of the disks named
  } cases[] = {
      {"Insert disk 2.", "1", {"report.000"}},
      {"Insert disk 4.", "1,2,3", {"report.000", "report.001", "report.002"}},
  };
  for (const auto& c : cases) {
    for (const char* folder : {"disk", "out"}) {
      fs::remove_all(Path(folder));
      fs::create_directories(Path(folder));
    }
    std::string data = MakeFile("report.lzh", kFileSize);
    // One byte in the first piece's range, one in the third's: the size stays.
    const auto change = [&] {
      for (const std::size_t at : {std::size_t{100}, 2 * kPieceSize + 5000}) {
        ChangeByte(Path("report.lzh"), at);
        data[at] = static_cast<char>(data[at] ^ 0x5A);
      }
    };
    const Result split =
        Converse({"split", "report.lzh", "disk"}, [&](const std::string& question) {
          if (Contains(question, std::string("] ") + c.askedFor)) change();
          return "y";
        });

    EXPECT_EQ(split.status, 1) << c.askedFor;
    EXPECT_FALSE(Contains(split.out, "Finished.")) << split.out;
    EXPECT_TRUE(
        Contains(split.out, "write these disks again: --only " + std::string(c.only) + "\n"))
        << split.out;

    // The disks named, written again, make the set the file as it is now,
    // with its new time.
    Touch(Path("report.lzh"), kSomeTime + 100);
    for (const char* piece : c.pieces) fs::remove(Path("disk") / piece);
    const Result rewrite = Run({"split", "report.lzh", "disk", "--batch", "--only", c.only});
    ASSERT_EQ(rewrite.status, 0) << rewrite.out;
    const Result restore = Run({"restore", "disk", "out", "--batch"});
    ASSERT_EQ(restore.status, 0) << restore.out;
    EXPECT_TRUE(Slurp(Path("out/report.lzh")) == data) << c.askedFor;
    EXPECT_EQ(ModifiedAt(Path("out/report.lzh")), kSomeTime + 100);
  }
}

}  // namespace
