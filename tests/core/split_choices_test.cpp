// The split's choices beyond the window's: only some disks of a set, and
// each piece read back from its disk, on real folders.
#include <gtest/gtest.h>

#include "tests/core/support/piece_sets.h"
#include "tests/core/support/small_disk.h"

namespace vellisk::test {
namespace {

using Transcript = std::vector<std::string>;

// Wraps the fixture's split so that a test states the drive, the choices and the number of disk
// questions in one call. With the default size the source makes pieces of 1443840, 1443840 and
// 112320 bytes.
class SplitChoicesTest : public TransferTest {
 protected:
  // 3,000,000 bytes: three disks of "1410KB", the last one short.
  static constexpr std::size_t kSourceSize = 3000000;

  // Hides the fixture's Split, hence the qualified call below. The choices are set on every call,
  // so those of an earlier split do not linger. disksAsked is the number of Yes answers to queue,
  // and 0 suits a split that should be refused before it asks.
  TOutcome Split(const std::string& driveRoot, SplitChoices choices, int disksAsked) {
    inputs.outputRoots = {driveRoot};
    transfer.SetSplitChoices(std::move(choices));
    for (int i = 0; i < disksAsked; ++i) port.Answer({mrYes});
    return TransferFixture::Split().outcome;
  }
};

VELLISK_FOR_EACH_MOVE(SplitChoicesTest);

TEST_P(SplitChoicesTest, OnlyWritesTheChosenDisksExactlyAsTheWholeSplitDoes) {
  MakeSource("data.lzh", kSourceSize);
  // Empty choices write the whole set. These pieces on the shared drive are what the partial
  // splits are compared with.
  ASSERT_EQ(Split(drive.Root(), {}, 3), ocFinished);
  struct Case {
    std::vector<std::int32_t> only;
    Transcript asked;
  } cases[] = {
      {{2}, {"確認/YN: 2枚目のフロッピーをセットして下さい"}},
      {{1}, {"確認/YN: 1枚目のフロッピーをセットして下さい"}},
      {{3}, {"確認/YN: 3枚目のフロッピーをセットして下さい"}},
      {{1, 3},
       {"確認/YN: 1枚目のフロッピーをセットして下さい",
        "確認/YN: 3枚目のフロッピーをセットして下さい"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.only));
    const TempFolder disk;
    port.transcript.clear();

    EXPECT_EQ(Split(disk.Root(), {.only = c.only}, static_cast<int>(c.only.size())), ocFinished);

    // The count stays at 3 however few disks are chosen, because it describes the set and not this
    // run.
    Transcript expected{"確認/OK: 3枚のフロッピーディスクが必要です。"};
    expected.insert(expected.end(), c.asked.begin(), c.asked.end());
    expected.push_back("確認/OK: 処理が終了しました");
    EXPECT_EQ(port.transcript, expected);
    Transcript names;
    for (const std::int32_t number : c.only) {
      // Disks are numbered from 1 and pieces from 0, so disk 3 holds data.002.
      const std::string name = "data.00" + std::to_string(number - 1);
      names.push_back(name);
      EXPECT_EQ(ReadBytes(disk / name), ReadBytes(drive / name)) << name;
    }
    // No piece is written that was not chosen.
    EXPECT_EQ(ListNames(disk.Path()), names);
  }
}

TEST_P(SplitChoicesTest, OnlyRefusesADiskBeyondTheSetBeforeWritingAnything) {
  MakeSource("data.lzh", kSourceSize);
  // In the second list 1 and 2 exist and just 99 does not. The whole list has to be checked first,
  // or two disks would be written before the refusal.
  for (const std::vector<std::int32_t>& only :
       {std::vector<std::int32_t>{4}, std::vector<std::int32_t>{1, 2, 99}}) {
    port.transcript.clear();
    port.data.clear();

    EXPECT_EQ(Split(drive.Root(), {.only = only}, 0), ocRefused);

    EXPECT_EQ(port.transcript, (Transcript{"警告/OK: 指定したﾃﾞｨｽｸ番号がない(全3枚)"}));
    ASSERT_EQ(port.data.size(), 1u);
    // The bad number stands last in both lists, so this is 4 and then 99.
    EXPECT_EQ(port.data[0].disk, only.back());
    EXPECT_TRUE(ListNames(drive.Path()).empty());
  }
}

// On disks that read back what they were given, verifying adds no dialog.
TEST_P(SplitChoicesTest, VerifyOfGoodDisksChangesNothingTheUserSees) {
  const std::string source = MakeSource("data.lzh", kSourceSize);
  const SmallDisk tmpfs(8 * 1024);
  std::vector<std::string> roots{drive.Root()};
  // The small disk joins in where it could be mounted. Elsewhere the test runs on the ordinary
  // folder alone.
  if (tmpfs.Mounted()) roots.push_back(tmpfs.Root());
  for (const std::string& root : roots) {
    SCOPED_TRACE(root);
    port.transcript.clear();

    EXPECT_EQ(Split(root, {.verify = true}, 3), ocFinished);

    EXPECT_EQ(port.transcript, (Transcript{
                                   "確認/OK: 3枚のフロッピーディスクが必要です。",
                                   "確認/YN: 1枚目のフロッピーをセットして下さい",
                                   "確認/YN: 2枚目のフロッピーをセットして下さい",
                                   "確認/YN: 3枚目のフロッピーをセットして下さい",
                                   "確認/OK: 処理が終了しました",
                               }));
    // The first 1024 bytes of piece 0 are the header. Without them the three pieces joined give
    // the source again.
    EXPECT_EQ(ReadBytes(root + "data.000").substr(1024) + ReadBytes(root + "data.001") +
                  ReadBytes(root + "data.002"),
              ReadBytes(source));
  }
}

}  // namespace
}  // namespace vellisk::test
