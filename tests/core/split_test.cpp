// The split against real folders serving as drives.
#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/files/files.h"
#include "platform/files/native_text.h"
#include "platform/files/unique_file.h"
#include "tests/core/support/piece_sets.h"
#include "tests/core/support/small_disk.h"
#include "ui/window_wording.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace vellisk::test {
namespace {

using Transcript = std::vector<std::string>;

// Splits sources named data.* onto the shared drive, where Piece(0) is data.000, the piece that
// carries the header.
class SplitTest : public TransferTest {
 protected:
  std::string Piece(int number) const { return PieceFile(drive.Root(), "data", number); }
};

// Without an instantiation for this suite the TEST_P bodies below would not run.
VELLISK_FOR_EACH_MOVE(SplitTest);

TEST_P(SplitTest, ThreeMillionBytesGoOnThreeDisks) {
  const std::string source = MakeSource("data.lzh", 3000000);
  port.Answer({mrYes, mrYes, mrYes});

  Split();

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/OK: 3枚のフロッピーディスクが必要です。",
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/YN: 2枚目のフロッピーをセットして下さい",
                                 "確認/YN: 3枚目のフロッピーをセットして下さい",
                                 "確認/OK: 処理が終了しました",
                             }));
  const std::string data = ReadBytes(source);
  const std::string first = ReadBytes(Piece(0));
  // 1443840 bytes of data and the 1024-byte header. The later pieces hold data alone, and the last
  // one has the remaining 112320.
  ASSERT_EQ(first.size(), 1444864u);
  EXPECT_EQ(ReadBytes(Piece(1)).size(), 1443840u);
  EXPECT_EQ(ReadBytes(Piece(2)).size(), 112320u);
  EXPECT_EQ(first.substr(1024) + ReadBytes(Piece(1)) + ReadBytes(Piece(2)), data);
  EXPECT_EQ(ListNames(drive.Path()), (Transcript{"data.000", "data.001", "data.002"}));

  TPieceHeader expected = MakeHeader("data.lzh", 3000000, k1410KB);
  // MakeHeader fills in a fixed time, while the split has to record that of the source.
  expected.FileDate = files::FileAge(source);
  const HeaderBytes bytes = expected.ToBytes();
  EXPECT_EQ(first.substr(0, 1024), std::string(bytes.begin(), bytes.end()));
  // One call for each piece written.
  EXPECT_EQ(port.processMessagesCalls, 3);
  EXPECT_EQ(inputs.outputRootReads, 3);  // the drive list is read for every disk
  EXPECT_FALSE(transfer.Busy());
}

TEST_P(SplitTest, SetFitsTheDisksExactly) {
  struct Case {
    std::size_t size;
    std::int64_t firstPieceSize;
  };
  // A file of exactly one piece must not spill onto a second disk, and an empty file still takes
  // one disk for its header, which gives a piece of 1024 bytes.
  for (const Case c : {Case{k1410KB, k1410KB + 1024}, Case{0, 1024}}) {
    const TempFolder disk;
    inputs.outputRoots = {disk.Root()};
    port.transcript.clear();
    MakeSource("exact" + std::to_string(c.size), c.size);
    port.Answer({mrYes});

    Split();

    EXPECT_EQ(port.transcript, (Transcript{
                                   "確認/OK: 1枚のフロッピーディスクが必要です。",
                                   "確認/YN: 1枚目のフロッピーをセットして下さい",
                                   "確認/OK: 処理が終了しました",
                               }));
    const auto names = ListNames(disk.Path());
    ASSERT_EQ(names.size(), 1u) << c.size;
    EXPECT_EQ(ReadBytes(disk / names[0]).size(), c.firstPieceSize);
  }
}

// An exact multiple of the piece size. Rounding up carelessly would ask for a third disk and put
// an empty piece on it.
TEST_P(SplitTest, TwoFullPiecesAndNoThird) {
  MakeSource("data.lzh", 2 * k705KB);
  inputs.sizeIndex = 2;
  port.Answer({mrYes, mrYes});

  Split();

  EXPECT_EQ(port.transcript.front(), "確認/OK: 2枚のフロッピーディスクが必要です。");
  EXPECT_EQ(port.transcript.back(), "確認/OK: 処理が終了しました");
  EXPECT_EQ(ReadBytes(Piece(0)).size(), k705KB + 1024u);
  EXPECT_EQ(ReadBytes(Piece(1)).size(), std::size_t{k705KB});
  EXPECT_FALSE(PathExists(Piece(2)));
}

TEST_P(SplitTest, MissingSourceOnlyWarnsButTheSizeIsTaken) {
  // No name at all, a file that is not there, and a folder, which does not count as a file to
  // split.
  const std::string missing[] = {"", sources / "missing.lzh", sources.Path()};
  for (const std::string& path : missing) {
    port.transcript.clear();
    inputs.source = path;
    inputs.sizeIndex = 2;

    const TransferResult split = Split();

    EXPECT_EQ(port.transcript, Transcript{"警告/OK: 指定したﾌｧｲﾙは存在しない"}) << path;
    // The chosen size is taken before the source is checked, so it is reported even when the split
    // goes no further.
    EXPECT_EQ(split.pieceSize, k705KB);
  }
  EXPECT_TRUE(ListNames(drive.Path()).empty());
}

TEST_P(SplitTest, AnythingButYesAtTheFirstDiskEndsSilently) {
  // Cancel ends the split just as No does, whereas at a restore's first question it means going
  // on.
  for (const TModalResult answer : {mrNo, mrCancel}) {
    port.transcript.clear();
    MakeSource("data" + std::to_string(static_cast<int>(answer)), 10);
    port.Answer({answer});

    Split();

    EXPECT_EQ(port.transcript, (Transcript{
                                   "確認/OK: 1枚のフロッピーディスクが必要です。",
                                   "確認/YN: 1枚目のフロッピーをセットして下さい",
                               }));
  }
  EXPECT_TRUE(ListNames(drive.Path()).empty());
}

TEST_P(SplitTest, ExistingPieceIsLeftAloneAndTheDiskAskedForAgain) {
  MakeSource("data.lzh", 10);
  WriteBytes(Piece(0), "old");
  // Disk 1, continue, disk 1 again, then No when the same warning returns because the old piece is
  // still there.
  port.Answer({mrYes, mrYes, mrYes, mrNo});

  Split();

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/OK: 1枚のフロッピーディスクが必要です。",
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "警告/YN: 指定したﾌｧｲﾙが存在する\r処理を継続しますか？",
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "警告/YN: 指定したﾌｧｲﾙが存在する\r処理を継続しますか？",
                             }));
  EXPECT_EQ(ReadBytes(Piece(0)), "old");
  // Messages are processed once a disk has passed its checks, and this one does not get that far.
  EXPECT_EQ(port.processMessagesCalls, 0);
}

TEST_P(SplitTest, DriveWithoutDiskAsksToContinueAndHeaderGoesToTheDiskThatTakesPieceZero) {
  MakeSource("data.lzh", 10);
  // Successive reads of the drive list take successive entries. The first try meets a drive that
  // is not there, the second the real folder.
  inputs.outputRoots = {MissingDriveRoot(drive), drive.Root()};
  port.Answer({mrYes, mrYes, mrYes});

  Split();

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/OK: 1枚のフロッピーディスクが必要です。",
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "警告/YN: 出力先エラー\r処理を継続しますか？",
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/OK: 処理が終了しました",
                             }));
  // The 1024-byte header and 10 bytes of data. The failed first try must not use up the header, or
  // the piece would hold the data alone.
  EXPECT_EQ(ReadBytes(Piece(0)).size(), 1034u);
}

TEST_P(SplitTest, NoAtADiskQuestionEndsTheSplit) {
  MakeSource("data.lzh", 10);
  inputs.outputRoots = {MissingDriveRoot(drive)};
  port.Answer({mrYes, mrNo});

  Split();

  // The warning is the last dialog, as a No here ends the split without a further notice.
  EXPECT_EQ(port.transcript.back(), "警告/YN: 出力先エラー\r処理を継続しますか？");
  EXPECT_EQ(port.transcript.size(), 3u);
}

// A disk with exactly 1048576 bytes free holds a "1024KB" piece but not the
// first one, which also carries the header.
TEST_P(SplitTest, FirstDiskNeedsRoomForTheHeaderToo) {
  // The size is in KB, which gives the 1048576 free bytes that the dialog reports.
  const SmallDisk small(1024);
  VELLISK_REQUIRE_SMALL_DISK(small);
  MakeSource("data.lzh", k1024KB + 100);
  inputs.sizeIndex = 1;
  // The small disk is refused for piece 0, the ordinary folder takes it, and the small disk then
  // has ample room for the 100 bytes of piece 1.
  inputs.outputRoots = {small.Root(), drive.Root(), small.Root()};
  // Disk 1, continue after the warning, disk 1 again, disk 2.
  port.Answer({mrYes, mrYes, mrYes, mrYes});

  Split();

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/OK: 2枚のフロッピーディスクが必要です。",
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "警告/YN: 空容量不足(空=1048576Byte)\r処理を継続しますか？",
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/YN: 2枚目のフロッピーをセットして下さい",
                                 "確認/OK: 処理が終了しました",
                             }));
  EXPECT_EQ(ReadBytes(Piece(0)).size(), k1024KB + 1024u);
  EXPECT_EQ(ReadBytes(PieceFile(small.Root(), "data", 1)).size(), 100u);
}

// What a front end needs to word the dialogs itself rides beside each text.
TEST_P(SplitTest, DialogsCarryTheirNumbersAndPaths) {
  const SmallDisk small(1024);
  VELLISK_REQUIRE_SMALL_DISK(small);
  const std::string source = MakeSource("data.lzh", k1024KB + 100);
  inputs.sizeIndex = 1;
  inputs.outputRoots = {small.Root(), drive.Root()};
  port.Answer({mrYes, mrNo});

  Split();

  // Prompts and data run in step, so data[2] belongs to prNoSpace, the third dialog.
  ASSERT_EQ(port.prompts, (std::vector<TPrompt>{prDisksNeeded, prInsertDisk, prNoSpace}));
  EXPECT_EQ(port.data[0].pieces, 2);
  EXPECT_EQ(port.data[0].path, source);
  // Disks are counted from 1 here too, while the path of the same dialog ends in .000.
  EXPECT_EQ(port.data[1].disk, 1);
  EXPECT_EQ(port.data[2].disk, 1);
  EXPECT_EQ(port.data[2].path, PieceFile(small.Root(), "data", 0));
  EXPECT_EQ(port.data[2].freeBytes, 1048576);
  // 1049600 bytes, the piece and its header, which is 1024 more than the disk has free.
  EXPECT_EQ(port.data[2].neededBytes, k1024KB + 1024);
}

TEST_P(SplitTest, JapaneseNameGoesIntoTheHeaderAndThePieceNames) {
  const auto name = JapaneseName("ソ.lzh", "\x83\x5C.lzh");
  if (!name) GTEST_SKIP() << "Shift-JIS names need ANSI code page 932";
  MakeSource(*name, 10);
  port.Answer({mrYes});

  Split();

  const std::string piece = drive.Root() + *JapaneseName("ソ.000", "\x83\x5C.000");
  EXPECT_EQ(port.transcript.back(), "確認/OK: 処理が終了しました");
  // The header opens with the length of the name in bytes, not characters: two for the Japanese
  // character and four for ".lzh" make 6.
  EXPECT_EQ(ReadBytes(piece).substr(0, 7), std::string("\x06\x83\x5C.lzh"));
}

TEST_P(SplitTest, SourceThatCannotBeOpenedRaisesEFOpenError) {
  const std::string source = sources / "busy.lzh";
#ifdef _WIN32
  // A writer that shares nothing keeps every reader out.
  const files::UniqueFile writer(files::FileCreate(source));
#else
  // Only regular files are opened; a FIFO passes the existence check.
  ASSERT_EQ(mkfifo(source.c_str(), 0600), 0);
#endif
  inputs.source = source;

  try {
    Split();
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(ui::WindowText(e), "ﾌｧｲﾙ " + files::NativeToUtf8(source) + " は開けません");
  }
  // The source is opened after the count of disks is shown and before the first disk is asked for,
  // so no answer is queued and the drive stays empty.
  EXPECT_EQ(port.transcript, Transcript{"確認/OK: 1枚のフロッピーディスクが必要です。"});
  EXPECT_TRUE(ListNames(drive.Path()).empty());
}

TEST_P(SplitTest, PieceThatAppearsAfterTheCheckIsNotOverwritten) {
  MakeSource("data.lzh", 10);
  port.Answer({mrYes});
  // Runs after the check for an existing piece and before the piece is created. Creating it must
  // therefore fail on an existing file by itself, or "other" would be lost.
  port.onProcessMessages = [&] { WriteBytes(Piece(0), "other"); };

  try {
    Split();
    FAIL() << "no exception";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(ui::WindowText(e), "ﾌｧｲﾙ " + files::NativeToUtf8(Piece(0)) + " を作成できません");
  }
  EXPECT_EQ(ReadBytes(Piece(0)), "other");
  // The busy state has to end when an exception leaves Split as well, or later calls would be
  // refused.
  EXPECT_FALSE(transfer.Busy());
}

TEST_P(SplitTest, ClicksWhileBusyAreIgnored) {
  MakeSource("data.lzh", 10);
  port.Answer({mrYes});
  bool busyMeanwhile = false;
  // Called for every dialog, so the nested calls are tried at the count, at the disk question and
  // at the final notice.
  port.onDialog = [&](const std::string&) {
    busyMeanwhile = transfer.Busy();
    // Refused without a dialog. A dialog here would run this hook again and lengthen the
    // transcript.
    EXPECT_EQ(Split().outcome, ocRefused);
    EXPECT_EQ(Restore().outcome, ocRefused);
  };

  EXPECT_EQ(Split().outcome, ocFinished);

  EXPECT_TRUE(busyMeanwhile);
  // The three dialogs of the outer split and nothing from the nested calls.
  EXPECT_EQ(port.transcript.size(), 3u);
  EXPECT_FALSE(transfer.Busy());
}

}  // namespace
}  // namespace vellisk::test
