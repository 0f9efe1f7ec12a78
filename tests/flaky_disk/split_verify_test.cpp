// split --verify on a disk whose medium gives a flipped bit or a read error
// while its cache keeps the good bytes: the warning that names the disk, the
// question for another disk, and the run that ends on No.
#include <gtest/gtest.h>

#include <cstdio>

#include "recovery/parity_split.h"
#include "tests/core/support/piece_sets.h"
#include "tests/flaky_disk/flaky_disk.h"
#include "tests/support/shell_quoted.h"

namespace vellisk::test {
namespace {

using Transcript = std::vector<std::string>;

constexpr std::size_t kSourceSize = 3000000;  // three disks of "1410KB"
constexpr const char* kRetryDisk2 =
    "警告/YN: 2枚目の代わりに別のフロッピーをセットして下さい\r同じ内容を書き直しますか？";

class SplitVerifyTest : public TransferTest {
 protected:
  SplitVerifyTest() {
    inputs.outputRoots = {disk.Root()};
    transfer.SetSplitChoices({.verify = true});
  }

  std::string SourceBytes() const { return ReadBytes(sources / "data.lzh"); }
  std::string SetBytes() const {
    return ReadBytes(disk / "data.000").substr(1024) + ReadBytes(disk / "data.001") +
           ReadBytes(disk / "data.002");
  }

  FlakyDisk disk;
};

VELLISK_FOR_EACH_MOVE(SplitVerifyTest);
// The shared fixture's own suite has tests only in the core's test program.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TransferTest);

TEST_P(SplitVerifyTest, AnotherDiskForABadPieceIsWrittenAndReadBackAgain) {
  VELLISK_REQUIRE_FLAKY_DISK(disk);
  MakeSource("data.lzh", kSourceSize);
  disk.FlipBit("data.001", 5000);
  // The user takes out the bad disk and puts in a good one before answering.
  port.onDialog = [this](const std::string& text) {
    if (text.starts_with("2枚目の代わりに")) {
      std::remove((disk / "data.001").c_str());
      disk.Heal();
    }
  };
  port.Answer({mrYes, mrYes, mrYes, mrYes});

  EXPECT_EQ(Split().outcome, ocFinished);

  const std::string place = disk / "data.001";
  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/OK: 3枚のフロッピーディスクが必要です。",
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/YN: 2枚目のフロッピーをセットして下さい",
                                 "警告/OK: 2枚目のﾃﾞｨｽｸを読み返すと、書いた内容と違います\r" +
                                     place + ": 5000バイト目から違う",
                                 kRetryDisk2,
                                 "確認/YN: 3枚目のフロッピーをセットして下さい",
                                 "確認/OK: 処理が終了しました",
                             }));
  ASSERT_GE(port.prompts.size(), 4u);
  EXPECT_EQ(port.prompts[3], prVerifyFailed);
  EXPECT_EQ(port.data[3].disk, 2);
  EXPECT_EQ(port.data[3].offset, 5000);
  EXPECT_EQ(port.data[3].path, place);
  EXPECT_EQ(SetBytes(), SourceBytes());
}

// The PAR2 data describes the piece as it was written the second time, so
// that par2cmdline, an independent judge, finds the set whole.
TEST_P(SplitVerifyTest, RecoveryDataTakesThePieceWrittenAgain) {
  VELLISK_REQUIRE_FLAKY_DISK(disk);
  MakeSource("data.lzh", kSourceSize);
  disk.FlipBit("data.001", 5000);
  port.onDialog = [this](const std::string& text) {
    if (text.starts_with("2枚目の代わりに")) {
      std::remove((disk / "data.001").c_str());
      disk.Heal();
    }
  };
  FolderTarget folder([this] { return disk.Root(); });
  ParitySplit parity(port, folder, inputs.source);
  PieceTransfer split(port, {}, GetParam(), io);
  split.SetPieceTarget(parity.Target());
  split.SetSplitEnd(parity);
  split.SetSplitChoices({.verify = true});
  // Disks 1 and 2, another disk 2, disk 3, and the disk for the PAR2 data.
  port.Answer({mrYes, mrYes, mrYes, mrYes, mrYes});

  EXPECT_EQ(split.Split(inputs.source, inputs.sizeIndex).outcome, ocFinished);

  EXPECT_EQ(SetBytes(), SourceBytes());
  ASSERT_TRUE(PathExists(disk / "data.par2")) << testing::PrintToString(port.transcript);
  const std::string verify = "par2 verify -q " + ShellQuoted(disk / "data.par2") + " >/dev/null";
  EXPECT_EQ(std::system(verify.c_str()), 0);
}

// No to another disk ends the run as an abort, also after the last piece,
// whose end would otherwise be announced as a finished split.
TEST_P(SplitVerifyTest, NoToAnotherDiskEndsTheRunWithoutFinishing) {
  VELLISK_REQUIRE_FLAKY_DISK(disk);
  MakeSource("data.lzh", kSourceSize);
  struct Case {
    const char* what;
    bool readError;
    const char* name;
    std::int64_t offset;
    int disksAsked;
    std::string warning;
    const char* reason;
  } cases[] = {
      {"a read error in the header", true, "data.000", 100, 1,
       "警告/OK: 1枚目のﾃﾞｨｽｸを読み返せません\r" + disk / "data.000", "Input/output error"},
      {"a flipped bit in the last piece", false, "data.002", 112319, 3,
       "警告/OK: 3枚目のﾃﾞｨｽｸを読み返すと、書いた内容と違います\r" + disk / "data.002" +
           ": 112319バイト目から違う",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"data.000", "data.001", "data.002"})
      std::remove((disk / name).c_str());
    c.readError ? disk.FailRead(c.name, c.offset) : disk.FlipBit(c.name, c.offset);
    port.transcript.clear();
    port.prompts.clear();
    port.data.clear();
    for (int i = 0; i < c.disksAsked; ++i) port.Answer({mrYes});
    port.Answer({mrNo});

    EXPECT_EQ(Split().outcome, ocFailed);

    ASSERT_GE(port.transcript.size(), 3u);
    const std::size_t last = port.transcript.size() - 1;
    EXPECT_EQ(port.transcript[last - 2], c.warning);
    EXPECT_EQ(port.prompts[last - 1], prVerifyRetry);
    EXPECT_EQ(port.transcript[last], "警告/OK: 処理が中止されました");
    EXPECT_NE(port.data[last - 2].reason.find(c.reason), std::string::npos)
        << port.data[last - 2].reason;
    for (const std::string& line : port.transcript)
      EXPECT_EQ(line.find("処理が終了しました"), std::string::npos);
    disk.Heal();
  }
}

}  // namespace
}  // namespace vellisk::test
