// Recovery data for sets past the size where the description of every piece
// no longer fits beside a recovery slice on one disk (about 50 pieces): an
// 80 MB file split onto new images, on tmpfs where there is one so that it
// stays quick. The count announced is the count written, no disk is asked
// to hold more than it can, and both par2cmdline and the restore rebuild as
// many lost pieces as there are recovery slices.
#include <gtest/gtest.h>

#include <regex>

#include "tests/cli/cli_fixture.h"
#include "tests/fat/support/fat_images.h"
#include "tests/support/shell_quoted.h"

namespace vellisk::test {
namespace {

constexpr std::size_t kFileSize = 80000000;

struct LargeCase {
  const char* what;
  std::vector<std::string> options;
  std::vector<std::string> lost;  // piece images left out, as many as slices
  bool fromImages;                // the restore reads the images themselves
};

class LargeParityTest : public CliTest {
 protected:
  LargeParityTest() {
    // The scratch folder's bytes on tmpfs, where the machine has it.
    if (fs::is_directory("/dev/shm")) {
      FShm = fs::path("/dev/shm") / Path("").parent_path().filename();
      fs::create_directories(FShm);
      fs::create_directory_symlink(FShm, Path("big"));
    } else {
      fs::create_directories(Path("big"));
    }
    FData = MakeFile("big/big.bin", kFileSize);
  }
  ~LargeParityTest() override {
    std::error_code ignored;
    if (!FShm.empty()) fs::remove_all(FShm, ignored);
  }

  std::vector<std::string> Images() const {
    std::vector<std::string> images;
    for (const auto& entry : fs::directory_iterator(Path("big/imgs")))
      images.push_back("big/imgs/" + entry.path().filename().string());
    std::sort(images.begin(), images.end());
    return images;
  }

  // Every file of every image into one folder, as a user would copy them.
  void CopyOut(const std::vector<std::string>& images, const std::string& folder) {
    fs::create_directories(Path(folder));
    for (const std::string& image : images) {
      const ToolRun copy = RunTool(Mtools("mcopy -n", Path(image)) + " '::/*' " +
                                   ShellQuoted(Path(folder).string() + "/"));
      ASSERT_EQ(copy.status, 0) << image << copy.output;
    }
  }

  int Par2(const std::string& folder, const std::string& arguments) {
    const std::string command =
        "cd " + ShellQuoted(Path(folder).string()) + " && par2 " + arguments + " >/dev/null 2>&1";
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path FShm;
  std::string FData;
};

TEST_F(LargeParityTest, AnyNLostPiecesOfALargeSetAreRebuiltFromTheImagesAnnounced) {
  SpeakJapanese();
  ASSERT_EQ(std::system("command -v par2 >/dev/null"), 0)
      << "par2cmdline (Debian package par2) is needed as the judge";
  const LargeCase cases[] = {
      {"1.44M, one slice", {"--parity"}, {"big.000"}, true},
      {"1.44M, two slices", {"--parity", "2"}, {"big.000", "big.055"}, false},
      {"720K, one slice", {"--parity", "--disk", "720K"}, {"big.101"}, false},
  };
  for (const LargeCase& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(Path("big/imgs"));
    fs::remove_all(Path("out"));
    fs::create_directories(Path("big/imgs"));
    std::vector<std::string> args = {"split", "big/big.bin", "--images", "big/imgs", "--batch"};
    args.insert(args.end(), c.options.begin(), c.options.end());

    const Result split = Run(args);

    ASSERT_EQ(split.status, 0) << split.out << split.err;
    // Nothing asked: no question of room, none at all.
    EXPECT_EQ(split.out.find("空容量不足"), std::string::npos) << split.out;
    EXPECT_EQ(split.out.find("(y/n)"), std::string::npos) << split.out;
    EXPECT_NE(split.out.find("処理が終了しました"), std::string::npos) << split.out;
    std::smatch announced;
    ASSERT_TRUE(std::regex_search(split.out, announced, std::regex("(\\d+)枚のフロッピー")));
    const std::vector<std::string> images = Images();
    EXPECT_EQ(std::stoul(announced[1]), images.size());

    // par2cmdline, from the files copied out of every image into one folder.
    fs::remove_all(Path("big/files"));
    CopyOut(images, "big/files");
    EXPECT_EQ(Par2("big/files", "verify -q big.par2"), 0);
    std::vector<std::string> written;
    for (const std::string& piece : c.lost) {
      written.push_back(Slurp(Path("big/files/" + piece)));
      fs::remove(Path("big/files/" + piece));
    }
    EXPECT_EQ(Par2("big/files", "repair -q big.par2"), 0);
    for (std::size_t k = 0; k < c.lost.size(); ++k)
      EXPECT_TRUE(Slurp(Path("big/files/" + c.lost[k])) == written[k]) << c.lost[k];

    // The restore, from every image but those of the lost pieces; or, where
    // reading so many images would take long, from the files copied out, the
    // description's first part lost as well.
    std::vector<std::string> restore = {"restore"};
    if (c.fromImages) {
      for (const std::string& image : images) {
        const bool lost = std::any_of(c.lost.begin(), c.lost.end(), [&](const std::string& piece) {
          return image.ends_with("/" + piece + ".img");
        });
        if (!lost) restore.push_back(image);
      }
      ASSERT_EQ(restore.size(), images.size() + 1 - c.lost.size());
    } else {
      for (const std::string& piece : c.lost) fs::remove(Path("big/files/" + piece));
      fs::remove(Path("big/files/big.par2"));
      restore.push_back("big/files");
    }
    fs::create_directories(Path("out"));
    restore.insert(restore.end(), {"out", "--batch"});
    const Result restored = Run(restore);
    EXPECT_EQ(restored.status, 0) << restored.out << restored.err;
    EXPECT_TRUE(Slurp(Path("out/big.bin")) == FData);
  }
}

// One drive, the disks put in one after another, of a set whose description
// has disks of its own (29 pieces of 705KB, past what a 720K disk holds
// beside a slice): the description's disk, then the slices, then its copy.
// Disk N is the folder dN, put in the drive whenever it is asked for; the
// description's first disk is lost, and its copy is put in instead.
TEST_F(LargeParityTest, OneDriveTakesTheDescriptionsCopyInPlaceOfItsLostDisk) {
  SpeakJapanese();
  constexpr int kPieces = 29;
  const std::string data = MakeFile("report.lzh", 20500000);
  fs::create_directories(Path("all"));
  const Result split =
      Run({"split", "report.lzh", "all", "--batch", "--size", "705KB", "--parity", "2"});
  ASSERT_EQ(split.status, 0) << split.out << split.err;
  EXPECT_NE(split.out.find("33枚のフロッピーディスクが必要です"), std::string::npos) << split.out;
  const auto diskOf = [&](const std::string& name) {
    if (name == "report.par2") return kPieces + 1;
    if (name == "report.vol0+1.par2") return kPieces + 2;
    if (name == "report.vol1+1.par2") return kPieces + 3;
    if (name == "report.copy.par2") return kPieces + 4;
    return std::stoi(name.substr(name.rfind('.') + 1)) + 1;
  };
  for (const auto& entry : fs::directory_iterator(Path("all"))) {
    const std::string name = entry.path().filename().string();
    const fs::path disk = Path("d" + std::to_string(diskOf(name)));
    fs::create_directories(disk);
    fs::rename(entry.path(), disk / name);
  }
  // The description's first disk and two pieces lost.
  fs::remove_all(Path("d30"));
  fs::remove(Path("d4/report.003"));
  fs::remove(Path("d21/report.020"));

  std::vector<int> asked;
  const Result restore =
      Converse({"restore", "drive", "out", "--parity"}, [&](const std::string& question) {
        const std::size_t at = question.find("枚目のフロッピーをセットして下さい");
        // Go on without a piece's disk, else no.
        if (at == std::string::npos)
          return std::string(question.find("ﾃﾞｨｽｸなしで続け") != std::string::npos ? "y" : "n");
        const std::size_t from = question.find("] ") + 2;
        const int disk = std::stoi(question.substr(from, at - from));
        asked.push_back(disk);
        fs::remove_all(Path("drive"));
        fs::create_directories(Path("drive"));
        const int given = disk == kPieces + 1 ? kPieces + 4 : disk;
        if (fs::is_directory(Path("d" + std::to_string(given)))) {
          for (const auto& entry : fs::directory_iterator(Path("d" + std::to_string(given))))
            fs::copy_file(entry.path(), Path("drive") / entry.path().filename());
        }
        return std::string(disk == kPieces + 5 ? "n" : "y");
      });

  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_TRUE(Slurp(Path("out/report.lzh")) == data);
  // The description, then the two slices, and no further.
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back(), kPieces + 3) << restore.out;
  EXPECT_EQ(std::count(asked.begin(), asked.end(), kPieces + 3), 1) << restore.out;
}

}  // namespace
}  // namespace vellisk::test
