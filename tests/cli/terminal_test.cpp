// The terminal's side of the procedures' port, and SOURCEs that cannot be
// read, without running the program.
#include <gtest/gtest.h>

#include <sstream>

#include "app/cli/terminal_port.h"
#include "tests/cli/cli_fixture.h"
#include "transfer/sources/open_source.h"

namespace vellisk::test {
namespace {

TDialog Notice(const std::string& text, TPromptData data = {}) {
  return {prFinished, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbOK, text, std::move(data)};
}

// One line that each step of a piece rewrites, shown only when the percentage
// changes, and cleared before the next dialog.
TEST(TerminalPort, ProgressLineIsRewrittenAndClearedBeforeADialog) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream progress;
  cli::TerminalPort port(in, out, progress, true, true);

  port.PieceProgress(0, 1000);
  port.PieceProgress(4, 1000);
  port.PieceProgress(500, 1000);
  port.MessageDlg(Notice("処理が終了しました"));

  EXPECT_EQ(progress.str(), "\r  0% (0/1000 Byte)\r  50% (500/1000 Byte)\r\033[K");
  EXPECT_EQ(out.str(), "[確認] 処理が終了しました\n");

  std::ostringstream quiet;
  cli::TerminalPort noTerminal(in, out, quiet, true, false);
  noTerminal.PieceProgress(500, 1000);
  noTerminal.MessageDlg(Notice("x"));
  EXPECT_EQ(quiet.str(), "");
}

TEST(TerminalPort, SaysWhyAndWhereBesideTheWindowsText) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  cli::TerminalPort port(in, out, err, true, false);

  port.MessageDlg({prPieceMissing,
                   TMsgDlgType::mtWarning,
                   TMsgDlgButtons::mbYesNo,
                   "復元元ﾌｧｲﾙが存在しない\r処理を継続しますか？",
                   {.path = "x.001", .searched = {"a.img", "b"}}});
  port.MessageDlg({prCannotRead,
                   TMsgDlgType::mtError,
                   TMsgDlgButtons::mbOK,
                   "ﾌｧｲﾙ a.img:x.002 を読み込めません",
                   {.reason = "its cluster chain is broken"}});

  EXPECT_EQ(err.str(), "vellisk: x.001 is in none of: a.img b\n");
  EXPECT_EQ(out.str(),
            "[警告] 復元元ﾌｧｲﾙが存在しない\n処理を継続しますか？ (y/n) n\n"
            "[ｴﾗｰ] ﾌｧｲﾙ a.img:x.002 を読み込めません (its cluster chain is broken)\n");
}

// A name inside a text is escaped as a whole, so that even its carriage
// return is no line break; the window's own "\r" still is one.
TEST(TerminalPort, NamesInsideTextsReachTheTerminalEscaped) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  cli::TerminalPort port(in, out, err, true, false);

  port.MessageDlg({prCannotRead,
                   TMsgDlgType::mtError,
                   TMsgDlgButtons::mbOK,
                   "ﾌｧｲﾙ a.img:\x1b[7m\r.001 を読み込めません",
                   {.path = "a.img:\x1b[7m\r.001", .reason = "odd\x07"}});
  port.MessageDlg({prPieceSizeError, TMsgDlgType::mtError, TMsgDlgButtons::mbOK,
                   "復元サイズにエラーがありました。\r強制終了します。"});
  port.MessageDlg({prPieceMissing,
                   TMsgDlgType::mtWarning,
                   TMsgDlgButtons::mbYesNo,
                   "復元元ﾌｧｲﾙが存在しない\r処理を継続しますか？",
                   {.path = "\x1b]0;x\x07.001", .searched = {"\x9b.img"}}});

  EXPECT_EQ(out.str(),
            "[ｴﾗｰ] ﾌｧｲﾙ a.img:\\x1B[7m\\x0D.001 を読み込めません (odd\\x07)\n"
            "[ｴﾗｰ] 復元サイズにエラーがありました。\n強制終了します。\n"
            "[警告] 復元元ﾌｧｲﾙが存在しない\n処理を継続しますか？ (y/n) n\n");
  EXPECT_EQ(err.str(), "vellisk: \\x1B]0;x\\x07.001 is in none of: \\x9B.img\n");
}

TEST(OpenSource, AnImageThatCannotBeReadSaysWhy) {
  const TempFolder folder;
  const std::string missing = folder / "gone.img";
  const std::string tooSmall = folder / "tiny.img";
  Spill(tooSmall, "x");

  EXPECT_EQ(OpenImageSource(missing, "CP932").failure, missing + ": cannot be opened");
  EXPECT_EQ(
      OpenSource(tooSmall, "CP932").failure,
      tooSmall + ": not a floppy image this program can read: too short to hold a boot sector");
  // A path that is not there yet is a drive whose disk is not in.
  const SourceOpening later = OpenSource(missing, "CP932");
  ASSERT_TRUE(later.source);
  EXPECT_TRUE(later.source->ListPieces().empty());
}

}  // namespace
}  // namespace vellisk::test
