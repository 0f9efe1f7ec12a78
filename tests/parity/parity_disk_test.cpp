// The disk after the last piece: asked for as a piece's disk is, checked as
// one is (no disk, too little room, a file of the same name), and "finished"
// only once the PAR2 files are on it.
#include <gtest/gtest.h>

#include "tests/core/support/fake_inputs.h"
#include "tests/core/support/scripted_port.h"
#include "tests/core/support/small_disk.h"
#include "tests/core/support/test_files.h"
#include "transfer/parity/parity_split.h"
#include "transfer/piece_transfer.h"

namespace vellisk::test {
namespace {

constexpr std::size_t kFileSize = 3000000;  // three "1410KB" pieces

class ParityDiskTest : public ::testing::Test {
 protected:
  ParityDiskTest() { WriteBytes(FSource.Root() + "report.lzh", RandomBytes(kFileSize, 4)); }

  // Splits onto `roots`, one read of the list per piece and two (the index
  // and the recovery file) for each try at the extra disk.
  TOutcome Split(std::vector<std::string> roots) {
    FInputs.source = FSource.Root() + "report.lzh";
    FInputs.outputRoots = std::move(roots);
    FInputs.outputRootReads = 0;
    FolderTarget drive([this] { return FInputs.OutputDriveRoot(); });
    ParitySplit parity(FPort, drive);
    PieceTransfer transfer(parity.Port(), FInputs);
    transfer.SetPieceTarget(parity.Target());
    return parity.Finish(transfer.btnSaveClick());
  }

  std::vector<TPrompt> PromptsAfterThePieces() const {
    return {FPort.prompts.begin() + 4, FPort.prompts.end()};
  }

  TempFolder FSource;
  TempFolder FDisk;
  TempFolder FOther;
  FakeInputs FInputs;
  ScriptedPort FPort;
};

TEST_F(ParityDiskTest, TheExtraDiskIsAnnouncedAskedForWithTheNextNumberAndFinishesTheSplit) {
  FPort.Answer({mrYes, mrYes, mrYes, mrYes});

  EXPECT_EQ(Split({FDisk.Root()}), ocFinished);

  EXPECT_EQ(FPort.transcript, (std::vector<std::string>{
                                  "確認/OK: 4枚のフロッピーディスクが必要です。",
                                  "確認/YN: 1枚目のフロッピーをセットして下さい",
                                  "確認/YN: 2枚目のフロッピーをセットして下さい",
                                  "確認/YN: 3枚目のフロッピーをセットして下さい",
                                  "確認/YN: 4枚目のフロッピーをセットして下さい",
                                  "確認/OK: 処理が終了しました",
                              }));
  EXPECT_EQ(ListNames(FDisk.Path()),
            (std::vector<std::string>{"report.000", "report.001", "report.002", "report.par2",
                                      "report.vol0+1.par2"}));
}

TEST_F(ParityDiskTest, TheExtraDiskIsCheckedAsAPieceDiskAndAskedForAgain) {
  const SmallDisk small(64);
  VELLISK_REQUIRE_SMALL_DISK(small);
  const struct {
    const char* what;
    std::vector<std::string> parityRoots;  // the extra disk's first try
    TPrompt asked;
  } cases[] = {
      {"no disk in the drive", {MissingDriveRoot(FOther)}, prOutputError},
      {"too little room", {small.Root()}, prNoSpace},
      {"a file of the same name", {FOther.Root()}, prPieceExists},
  };
  WriteBytes(FOther.Root() + "report.vol0+1.par2", "");
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    const TempFolder pieces;
    const TempFolder fresh;
    FPort.prompts.clear();
    FPort.transcript.clear();
    // Yes to every disk and to the retry; the second try is on `fresh`.
    FPort.Answer({mrYes, mrYes, mrYes, mrYes, mrYes, mrYes});
    const std::string first = test.parityRoots.front();

    EXPECT_EQ(Split({pieces.Root(), pieces.Root(), pieces.Root(), first, first, fresh.Root()}),
              ocFinished);

    EXPECT_EQ(PromptsAfterThePieces(),
              (std::vector<TPrompt>{prInsertDisk, test.asked, prInsertDisk, prFinished}));
    EXPECT_TRUE(PathExists(fresh.Root() + "report.par2"));
    EXPECT_EQ(ReadBytes(FOther.Root() + "report.vol0+1.par2"), "");
  }
}

TEST_F(ParityDiskTest, DecliningTheExtraDiskEndsTheSplitWithoutFinishing) {
  FPort.Answer({mrYes, mrYes, mrYes, mrNo});

  EXPECT_EQ(Split({FDisk.Root()}), ocDeclined);

  EXPECT_EQ(FPort.prompts.back(), prInsertDisk);
  EXPECT_FALSE(PathExists(FDisk.Root() + "report.par2"));
}

// The source grew while it was split: the split fails, no extra disk.
TEST_F(ParityDiskTest, AFailedSplitAsksForNoExtraDisk) {
  FPort.Answer({mrYes, mrYes, mrYes});
  FPort.onDialog = [this](const std::string& text) {
    if (text.ends_with("枚のフロッピーディスクが必要です。")) {
      ResizeFile(FSource.Root() + "report.lzh", kFileSize + 5000);
    }
  };

  EXPECT_EQ(Split({FDisk.Root()}), ocFailed);

  EXPECT_NE(FPort.prompts.back(), prInsertDisk);
  EXPECT_FALSE(PathExists(FDisk.Root() + "report.par2"));
}

}  // namespace
}  // namespace vellisk::test
