// The restore against piece sets written straight onto real folders.
#include <gtest/gtest.h>

#include "platform/exceptions.h"
#include "platform/files/files.h"
#include "platform/files/native_text.h"
#include "tests/core/support/piece_sets.h"
#include "ui/window_wording.h"

namespace vellisk::test {
namespace {

using Transcript = std::vector<std::string>;

// Works on one fixed set named report on the shared drive. Piece numbers start at 0 like the file
// extensions, while the dialogs count disks from 1, so Piece(1) is what the question for disk 2
// expects.
class RestoreTest : public TransferTest {
 protected:
  // report.lzh in three "705KB" pieces: 721920, 721920 and 56160 bytes.
  std::string WriteThreePieceSet() {
    // 1500000 bytes in total. The seed is fixed, so calling this again writes the same bytes,
    // which the test of overlong pieces relies on when it repairs the set between cases.
    const std::string data = RandomBytes(2 * k705KB + 56160, 7);
    WritePieceSet(drive.Root(), "report", MakeHeader("report.lzh", data.size(), k705KB), data);
    return data;
  }
  std::string Piece(int number) const { return PieceFile(drive.Root(), "report", number); }
  std::string Target() const { return target / "report.lzh"; }
};

// gtest instantiates parameterized tests by suite name, so the tests of this derived fixture need
// an instantiation of their own.
VELLISK_FOR_EACH_MOVE(RestoreTest);

TEST_P(RestoreTest, EmptyFileSetGivesAnEmptyFileWithItsTime) {
  // An empty file still has one piece, which holds the header and no data, so one disk is asked
  // for.
  WritePieceSet(drive.Root(), "report", MakeHeader("report.lzh", 0, k1410KB), "");
  port.Answer({mrYes});

  Restore();

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/OK: 処理が終了しました",
                             }));
  EXPECT_EQ(ReadBytes(Target()), "");
  // The target carries the set's recorded time and not the moment of the restore.
  EXPECT_EQ(files::FileAge(Target()), SomeDosTime());
}

TEST_P(RestoreTest, ThreePiecesAskForEachDiskAndRebuildTheFile) {
  const std::string data = WriteThreePieceSet();
  inputs.sizeIndex = 0;  // the size list plays no part in a restore
  port.Answer({mrYes, mrYes, mrYes});

  const TransferResult restored = Restore();

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/YN: 2枚目のフロッピーをセットして下さい",
                                 "確認/YN: 3枚目のフロッピーをセットして下さい",
                                 "確認/OK: 処理が終了しました",
                             }));
  EXPECT_EQ(ReadBytes(Target()), data);
  EXPECT_EQ(files::FileAge(Target()), SomeDosTime());
  // 721920, taken from the header. The index chosen above would have given another size if it were
  // used.
  EXPECT_EQ(restored.pieceSize, k705KB);
  EXPECT_EQ(inputs.inputRootReads, 4);  // the search, then once for every disk
  // Once for each of the three pieces.
  EXPECT_EQ(port.processMessagesCalls, 3);
}

TEST_P(RestoreTest, FirstQuestionEndsOnlyOnNo) {
  WritePieceSet(drive.Root(), "report", MakeHeader("report.lzh", 0, k1410KB), "");
  port.Answer({mrNo});
  Restore();
  // Just the question itself: No at the first disk ends the restore without the notice that a
  // later disk's No brings.
  EXPECT_EQ(port.transcript.size(), 1u);
  EXPECT_FALSE(PathExists(Target()));

  // Cancel counts as going on at the first disk. At later disks it ends the restore, as the test
  // of the declined second disk shows.
  port.Answer({mrCancel});
  Restore();
  EXPECT_EQ(port.transcript.back(), "確認/OK: 処理が終了しました");
}

TEST_P(RestoreTest, NoFirstPieceOnTheDisk) {
  // A later piece alone does not start a restore, since the search wants a file ending in .000.
  WriteBytes(drive / "report.001", "x");
  port.Answer({mrYes});

  Restore();

  EXPECT_EQ(port.transcript.back(), "警告/OK: 復元元が存在しない");
  EXPECT_TRUE(ListNames(target.Path()).empty());
}

// A set whose pieces are not named after its header (another program cut the
// name) is read on under the found piece's name and restored under the
// header's.
TEST_P(RestoreTest, LaterPiecesAreNamedAfterTheFoundPieceNotTheHeader) {
  const std::string data = RandomBytes(k705KB + 100, 3);
  WritePieceSet(drive.Root(), "x", MakeHeader("report.lzh", data.size(), k705KB), data);
  port.Answer({mrYes, mrYes});

  Restore();

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/YN: 2枚目のフロッピーをセットして下さい",
                                 "確認/OK: 処理が終了しました",
                             }));
  EXPECT_TRUE(ReadBytes(Target()) == data);
}

TEST_P(RestoreTest, MissingPieceAnsweredNoEndsTheRestore) {
  const std::string data = WriteThreePieceSet();
  ASSERT_TRUE(std::remove(Piece(1).c_str()) == 0);
  // Yes to disk 1, Yes to disk 2, then No to the warning that its piece is missing.
  port.Answer({mrYes, mrYes, mrNo});

  Restore();

  EXPECT_EQ(port.transcript.back(), "警告/OK: 処理が中止されました");
  // What was restored before the end is kept: the first 721920 bytes, with the set's time put on
  // the unfinished file as well.
  EXPECT_TRUE(ReadBytes(Target()) == data.substr(0, k705KB));
  EXPECT_EQ(files::FileAge(Target()), SomeDosTime());
}

TEST_P(RestoreTest, HeaderNameWithFolderPartRestoresTheBareName) {
  // The separator is a backslash on every platform, so the name has to be cut at it even where the
  // system treats it as an ordinary character.
  WritePieceSet(drive.Root(), "report", MakeHeader("sub\\report.lzh", 3, k1410KB), "abc");
  port.Answer({mrYes});

  Restore();

  EXPECT_EQ(port.transcript.back(), "確認/OK: 処理が終了しました");
  EXPECT_EQ(ReadBytes(Target()), "abc");
}

TEST_P(RestoreTest, MissingSecondPieceRetriedAsksForTheSameDiskAgain) {
  const std::string data = WriteThreePieceSet();
  // Read before the piece is removed, so the hook below can put it back.
  const std::string second = ReadBytes(Piece(1));
  ASSERT_TRUE(std::remove(Piece(1).c_str()) == 0);
  // Disk 1, disk 2, continue after the warning, disk 2 again, disk 3.
  port.Answer({mrYes, mrYes, mrYes, mrYes, mrYes});
  // Puts the piece back while the warning is up, as a user would change the disk before answering.
  // The next question must then be for disk 2 and not for disk 3.
  port.onDialog = [&](const std::string& text) {
    if (text.starts_with("復元元ﾌｧｲﾙが存在しない")) WriteBytes(Piece(1), second);
  };

  Restore();

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/YN: 2枚目のフロッピーをセットして下さい",
                                 "警告/YN: 復元元ﾌｧｲﾙが存在しない\r処理を継続しますか？",
                                 "確認/YN: 2枚目のフロッピーをセットして下さい",
                                 "確認/YN: 3枚目のフロッピーをセットして下さい",
                                 "確認/OK: 処理が終了しました",
                             }));
  EXPECT_EQ(ReadBytes(Target()), data);
}

TEST_P(RestoreTest, DecliningTheSecondDiskKeepsTheFirstPieceWithItsTime) {
  const std::string data = WriteThreePieceSet();
  for (const TModalResult answer : {mrNo, mrCancel}) {
    // A new folder for each answer, because the first pass leaves a partial report.lzh that the
    // second would be refused for.
    const TempFolder folder;
    inputs.targetFolder = folder.Path();
    port.transcript.clear();
    port.Answer({mrYes, answer});

    Restore();

    EXPECT_EQ(port.transcript, (Transcript{
                                   "確認/YN: 1枚目のフロッピーをセットして下さい",
                                   "確認/YN: 2枚目のフロッピーをセットして下さい",
                                   "警告/OK: 処理が中止されました",
                               }));
    EXPECT_EQ(ReadBytes(folder / "report.lzh"), data.substr(0, k705KB));
    EXPECT_EQ(files::FileAge(folder / "report.lzh"), SomeDosTime());
  }
}

TEST_P(RestoreTest, TruncatedMiddlePieceIsASizeError) {
  WriteThreePieceSet();
  // One byte short, 721919 of 721920, the smallest shortfall there is.
  ResizeFile(Piece(1), k705KB - 1);
  port.Answer({mrYes, mrYes});

  Restore();

  EXPECT_EQ(port.transcript.back(), "ｴﾗｰ/OK: 復元サイズにエラーがありました。\r強制終了します。");
  // Two disk questions and the error. The third disk is not asked for once piece 2 is found short.
  EXPECT_EQ(port.transcript.size(), 3u);
  // 1443839 bytes: the short piece is written out before its size is judged.
  EXPECT_EQ(ReadBytes(Target()).size(), 2u * k705KB - 1);
}

// The surplus is reported but never lands in the target, however long it is.
TEST_P(RestoreTest, OverlongPieceIsAnErrorWithNothingBeyondTheFileSizeWritten) {
  const std::string data = WriteThreePieceSet();
  // The piece to replace, numbered from 0, and its new content. Piece 0 is left out because it
  // would need its header in front.
  struct Case {
    int piece;
    std::string bytes;
  };
  // The third case puts the 778080 bytes still missing and 721920 more into piece 1. The file is
  // complete in the middle of that piece, so the third disk is not asked for.
  const Case cases[] = {
      {2, data.substr(2 * k705KB) + "surplus"},
      {2, data.substr(2 * k705KB) + RandomBytes(3 * k705KB, 4)},
      {1, data.substr(k705KB) + RandomBytes(k705KB, 4)},  // the last two pieces and more
  };
  for (const Case& c : cases) {
    const TempFolder folder;
    inputs.targetFolder = folder.Path();
    // Brings back the piece that the case before replaced.
    WriteThreePieceSet();
    WriteBytes(Piece(c.piece), c.bytes);
    port.transcript.clear();
    for (int i = 0; i <= c.piece; ++i) port.Answer({mrYes});

    Restore();

    EXPECT_EQ(port.transcript.back(),
              "ｴﾗｰ/OK: エラーがありました。\r復元が正常に終了しませんでした。");
    // Disks 1 to piece + 1, then the error: four lines for piece 2, three for piece 1.
    EXPECT_EQ(port.transcript.size(), c.piece + 2u);
    EXPECT_TRUE(ReadBytes(folder / "report.lzh") == data) << "piece " << c.piece;
  }
}

TEST_P(RestoreTest, ExistingTargetIsNeverOverwritten) {
  WriteThreePieceSet();
  WriteBytes(Target(), "mine");
  port.Answer({mrYes});

  const TransferResult restored = Restore();

  EXPECT_EQ(port.transcript.back(), "警告/OK: 復元するﾌｧｲﾙが既に存在する");
  EXPECT_EQ(ReadBytes(Target()), "mine");
  // The header is read before the target is checked, so a refused restore still tells the caller
  // which file the set holds.
  EXPECT_EQ(restored.header.FileName, "report.lzh");
}

TEST_P(RestoreTest, FolderNamedLikeAFirstPieceCannotBeOpened) {
  // The search matches by name and so finds the folder. The failure comes at opening and leaves
  // Restore as an exception instead of a dialog.
  drive.MakeFolder("x.000");
  port.Answer({mrYes});

  try {
    Restore();
    FAIL() << "no exception";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(ui::WindowText(e), "ﾌｧｲﾙ " + files::NativeToUtf8(drive / "x.000") + " は開けません");
  }
  EXPECT_TRUE(ListNames(target.Path()).empty());
}

TEST_P(RestoreTest, JapaneseNameIsRestored) {
  // The second byte of this character in Shift-JIS is 0x5C, the code of a backslash. Cutting the
  // name at a folder separator byte by byte would split the character and leave just ".lzh".
  const auto name = JapaneseName("ソ.lzh", "\x83\x5C.lzh");
  if (!name) GTEST_SKIP() << "Shift-JIS names need ANSI code page 932";
  WritePieceSet(drive.Root(), *JapaneseName("ソ", "\x83\x5C"),
                MakeHeader("\x83\x5C.lzh", 3, k1410KB), "abc");
  port.Answer({mrYes});

  Restore();

  EXPECT_EQ(port.transcript.back(), "確認/OK: 処理が終了しました");
  EXPECT_EQ(ReadBytes(target / *name), "abc");
}

}  // namespace
}  // namespace vellisk::test
