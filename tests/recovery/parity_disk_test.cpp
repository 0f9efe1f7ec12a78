// The disk after the last piece: asked for as a piece's disk is, checked as
// one is (no disk, too little room, a file of the same name), and "finished"
// only once the PAR2 files are on it. Its checksums, taken from the file
// split, are those of the pieces written, and a file written to during the
// split gets none.
#include "recovery/parity_disk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "core/folder_source.h"
#include "core/piece_transfer.h"
#include "core/sources/source_list.h"
#include "recovery/checking_source.h"
#include "recovery/par2/set_writer.h"
#include "recovery/parity_split.h"
#include "tests/core/support/fake_inputs.h"
#include "tests/core/support/scripted_port.h"
#include "tests/core/support/small_disk.h"
#include "tests/core/support/test_files.h"

namespace vellisk::test {
namespace {

constexpr std::size_t kFileSize = 3000000;  // three "1410KB" pieces

class ParityDiskTest : public ::testing::Test {
 protected:
  ParityDiskTest() {
    WriteBytes(Source(), RandomBytes(kFileSize, 4));
    // As a file written long before it is split: a write during the split
    // then moves its time of last write whatever the clock's step.
    std::filesystem::last_write_time(
        Source(), std::filesystem::last_write_time(Source()) - std::chrono::hours(1));
  }

  std::string Source() const { return FSource.Root() + "report.lzh"; }

  // Splits onto `roots`, one read of the list per piece and two (the index
  // and the recovery file) for each try at the extra disk.
  TOutcome Split(std::vector<std::string> roots, std::uint32_t recoveryCount = 1) {
    FInputs.source = Source();
    FInputs.outputRoots = std::move(roots);
    FInputs.outputRootReads = 0;
    FolderTarget drive([this] { return FInputs.OutputDriveRoot(); });
    ParitySplit parity(FPort, drive, FInputs.source, false, recoveryCount);
    PieceTransfer transfer(FPort, {});
    transfer.SetPieceTarget(parity.Target());
    transfer.SetSplitEnd(parity);
    return transfer.Split(FInputs.source, FInputs.sizeIndex).outcome;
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
      ResizeFile(Source(), kFileSize + 5000);
    }
  };

  EXPECT_EQ(Split({FDisk.Root()}), ocFailed);

  EXPECT_NE(FPort.prompts.back(), prInsertDisk);
  EXPECT_FALSE(PathExists(FDisk.Root() + "report.par2"));
}

// The set writer fed the pieces as written, one after the other, gives the
// very files the split took from the source, side by side on two threads,
// and with several recovery slices the first bytes of each piece first.
TEST_F(ParityDiskTest, TheRecoveryDataIsThatOfThePiecesWritten) {
  for (std::uint32_t count : {1u, 3u}) {
    SCOPED_TRACE(testing::Message() << count << " recovery slices");
    const TempFolder disk;
    for (std::uint32_t disk = 0; disk < 3 + count; ++disk) FPort.Answer({mrYes});
    ASSERT_EQ(Split({disk.Root()}, count), ocFinished);

    std::vector<par2::PieceFile> files;
    std::vector<std::string> written;
    for (const char* name : {"report.000", "report.001", "report.002"}) {
      written.push_back(ReadBytes(disk.Root() + name));
      files.push_back({name, written.back().size()});
    }
    par2::SetWriter writer(files, count);
    for (std::size_t k = 0; writer.NeedsFirstBytes(); ++k)
      writer.GiveFirstBytes(k, par2::AsBytes(written[k]).first(16384));
    for (const std::string& piece : written) writer.Write(par2::AsBytes(piece));
    ParityFiles expected;
    for (std::uint32_t index = 0; index < count; ++index) {
      for (ParityFile& file : MakeParityDisk(writer, "report", index))
        expected.push_back(std::move(file));
    }
    EXPECT_EQ(expected.size(), count + 1);
    for (const ParityFile& file : expected) {
      EXPECT_TRUE(ReadBytes(disk.Root() + file.name) ==
                  std::string(file.bytes.begin(), file.bytes.end()))
          << file.name;
    }
  }
}

// Each recovery disk is asked for with the next number and checked as a
// piece's disk is; only the last one says "finished".
TEST_F(ParityDiskTest, EachRecoveryDiskIsAskedForInTurnAndTheLastFinishes) {
  const TempFolder second, third;
  // The pieces, three recovery disks, a retry and the fifth disk again.
  FPort.Answer({mrYes, mrYes, mrYes, mrYes, mrYes, mrYes, mrYes, mrYes});
  WriteBytes(second.Root() + "report.vol1+1.par2", "");

  // A read of the drive per file: the pieces, the index and the first
  // recovery file, then the second recovery file twice, then the third.
  EXPECT_EQ(Split({FDisk.Root(), FDisk.Root(), FDisk.Root(), FDisk.Root(), FDisk.Root(),
                   second.Root(), FOther.Root(), third.Root()},
                  3),
            ocFinished);

  EXPECT_EQ(PromptsAfterThePieces(),
            (std::vector<TPrompt>{prInsertDisk, prInsertDisk, prPieceExists, prInsertDisk,
                                  prInsertDisk, prFinished}));
  EXPECT_EQ(FPort.transcript.front(), "確認/OK: 6枚のフロッピーディスクが必要です。");
  EXPECT_EQ(ListNames(FDisk.Path()),
            (std::vector<std::string>{"report.000", "report.001", "report.002", "report.par2",
                                      "report.vol0+1.par2"}));
  EXPECT_EQ(ListNames(FOther.Path()), std::vector<std::string>{"report.vol1+1.par2"});
  EXPECT_EQ(ListNames(third.Path()), std::vector<std::string>{"report.vol2+1.par2"});
}

// The pieces hold the file as it was copied, the recovery data would hold it
// as read again afterwards: a write in between, even one that keeps the
// size, fails the split as a file that grew does.
TEST_F(ParityDiskTest, AFileWrittenToDuringTheSplitGetsNoRecoveryData) {
  FPort.Answer({mrYes, mrYes, mrYes});
  FPort.onDialog = [this](const std::string& text) {
    if (text.starts_with("3枚目")) {
      std::fstream file(Source(), std::ios::in | std::ios::out | std::ios::binary);
      file.seekp(100);
      file.put('\x5a');
    }
  };

  EXPECT_EQ(Split({FDisk.Root()}), ocFailed);

  EXPECT_EQ(FPort.prompts.back(), prSourceGrew);
  EXPECT_EQ(FPort.data.back().path, Source());
  EXPECT_FALSE(PathExists(FDisk.Root() + "report.par2"));
}

// With every disk at hand, the pieces that match their MD5 are found in one
// pass before the restore asks for them, and open as the files they are, so
// that the system copies them; a damaged one is read, checked and rebuilt.
TEST_F(ParityDiskTest, GoodPiecesOpenAsTheirFilesAndADamagedOneIsRebuilt) {
  FPort.Answer({mrYes, mrYes, mrYes, mrYes});
  ASSERT_EQ(Split({FDisk.Root()}), ocFinished);
  const std::string original = ReadBytes(FDisk.Root() + "report.001");
  std::string damaged = original;
  damaged[5000] ^= 1;
  WriteBytes(FDisk.Root() + "report.001", damaged);
  std::vector<std::unique_ptr<PieceSource>> folders;
  folders.push_back(MakeFolderSource(FDisk.Root()));
  SourceList list(std::move(folders), true);
  std::vector<RecoveryNote> notes;
  CheckingSource checking(list, [&notes](const RecoveryNote& note) { notes.push_back(note); });

  for (const char* name : {"report.000", "report.001", "report.002"}) {
    SCOPED_TRACE(name);
    const auto found = checking.FindPiece(name);
    ASSERT_TRUE(found);
    const auto reader = checking.Open(*found, PieceSpan{});
    ASSERT_TRUE(reader);
    const bool good = std::string(name) != "report.001";
    EXPECT_EQ(reader->File() != files::kInvalidFile, good);
    std::string bytes(2 * original.size(), '\0');
    bytes.resize(static_cast<std::size_t>(
        reader->Read(bytes.data(), static_cast<std::int32_t>(bytes.size()))));
    EXPECT_TRUE(bytes == (good ? ReadBytes(FDisk.Root() + name) : original));
  }
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back().event, RecoveryEvent::PieceRebuilt);
  EXPECT_EQ(notes.back().piece, "report.001");
  EXPECT_EQ(notes.back().lost.damage, par2::Damage::WrongContent);
}

// A folder whose root could hold no more entries than it has pieces: as a
// folder of more pieces than a root directory takes, whose listing alone
// bounds the set.
class ListedFolder : public FolderSource {
 public:
  using FolderSource::FolderSource;
  std::int64_t RootSlots() const override { return 0; }
};

// A set of more pieces than the SOURCEs hold is no set, unless the recovery
// data rebuilds those missing.
TEST_F(ParityDiskTest, PiecesTheRecoveryDataRebuildsCountAmongThoseTheSourcesCouldHold) {
  FPort.Answer({mrYes, mrYes, mrYes, mrYes});
  ASSERT_EQ(Split({FDisk.Root()}), ocFinished);
  std::filesystem::remove(FDisk.Root() + "report.001");
  std::vector<std::unique_ptr<PieceSource>> folders;
  folders.push_back(std::make_unique<ListedFolder>([this] { return FDisk.Root(); }, "disk"));
  SourceList list(std::move(folders), true);
  ASSERT_EQ(list.MostPieces(), 2);
  CheckingSource checking(list, [](const RecoveryNote&) {});

  EXPECT_EQ(checking.MostPieces(), 3);
}

}  // namespace
}  // namespace vellisk::test
