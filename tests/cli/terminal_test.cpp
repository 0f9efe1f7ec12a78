// The terminal's side of the procedures' port, and SOURCEs that cannot be
// read, without running the program.
#include <gtest/gtest.h>

#include <sstream>

#include "app/cli/terminal_port.h"
#include "core/sources/open_source.h"
#include "tests/cli/cli_fixture.h"

namespace vellisk::test {
namespace {

TDialog Finished() {
  return {prFinished, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbOK, {}};
}

TDialog DiskRequest(TPrompt prompt, std::int64_t disk) {
  return {prompt, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, {.disk = disk}};
}

// Answers from `text`, the user taking `seconds` of `clock` before the first.
class SlowAnswers : public std::streambuf {
 public:
  SlowAnswers(std::string text, double& clock, double seconds)
      : FText(std::move(text)), FClock(clock), FSeconds(seconds) {}

 protected:
  int_type underflow() override {
    if (gptr() != nullptr) return traits_type::eof();
    FClock += FSeconds;
    setg(FText.data(), FText.data(), FText.data() + FText.size());
    return traits_type::to_int_type(FText.front());
  }

 private:
  std::string FText;
  double& FClock;
  double FSeconds;
};

// One line that the moves rewrite, cleared before the next dialog: disks of
// the total, bytes of the total, the rate over the time spent moving (not
// the time the user took to answer) and the time left.
TEST(TerminalPort, ProgressLineIsRewrittenAndClearedBeforeADialog) {
  double now = 100;
  SlowAnswers answers("y\n", now, 60);  // a minute to insert the next disk
  std::istream in(&answers);
  std::ostringstream out;
  std::ostringstream progress;
  cli::TerminalPort port(in, out, progress, false, true);
  port.DisksAtHand();
  port.UseClock([&] { return now; });
  port.RunBytes(4 * 1048576);
  port.MessageDlg(
      {prDisksNeeded, TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbOK, {.pieces = 2}});

  port.MessageDlg(DiskRequest(prFirstDisk, 1));
  now += 0.25;
  port.PieceProgress(1048576, 2097152);  // too soon: a short run shows nothing
  EXPECT_EQ(progress.str(), "");
  now += 0.75;
  port.PieceProgress(2097152, 2097152);
  EXPECT_EQ(progress.str(), "\r\033[Kdisk 1/2  2.0/4.0 MB  2.0 MB/s  0:01 left");

  port.MessageDlg({prNoSpace,
                   TMsgDlgType::mtWarning,
                   TMsgDlgButtons::mbYesNo,
                   {.disk = 2, .path = "d/x.001", .freeBytes = 10, .neededBytes = 1457664}});
  port.MessageDlg(DiskRequest(prInsertDisk, 2));
  now += 1;
  port.PieceProgress(1048576, 2097152);
  port.MessageDlg(Finished());

  EXPECT_EQ(progress.str(),
            "\r\033[Kdisk 1/2  2.0/4.0 MB  2.0 MB/s  0:01 left\r\033[K"
            "\r\033[Kdisk 2/2  3.0/4.0 MB  1.5 MB/s  0:01 left\r\033[K");
  // Worded from the prompt and its data, never from the window's text.
  EXPECT_EQ(out.str(),
            "[Confirm] 2 disks are needed.\n"
            "[Warning] Disk 2: not enough free space for d/x.001 (10 bytes free, 1457664 "
            "needed).\nTry again? (y/n) [Confirm] Finished.\n");

  std::ostringstream quiet;
  std::istringstream none;
  cli::TerminalPort noTerminal(none, out, quiet, true, false);
  noTerminal.UseClock([&] { return now += 10; });
  noTerminal.PieceProgress(500, 1000);
  noTerminal.PieceProgress(1000, 1000);
  noTerminal.MessageDlg(Finished());
  EXPECT_EQ(quiet.str(), "");
}

// Reading many SOURCEs before anything moves shows on the same line, after
// the same quiet half second.
TEST(ProgressLine, CountsTheSourcesBeingRead) {
  double now = 0;
  std::ostringstream progress;
  cli::ProgressLine line(progress);
  line.UseClock([&] { return now; });
  line.Scanned(0, 200);
  now += 0.25;
  line.Scanned(1, 200);
  EXPECT_EQ(progress.str(), "");
  now += 0.5;
  line.Scanned(2, 200);
  EXPECT_EQ(progress.str(), "\r\033[Kreading SOURCE 3 of 200");
  line.Clear();
  EXPECT_EQ(progress.str(), "\r\033[Kreading SOURCE 3 of 200\r\033[K");
}

TEST(TerminalPort, SaysWhyAndWhere) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  cli::TerminalPort port(in, out, err, true, false);

  port.MessageDlg({prPieceMissing,
                   TMsgDlgType::mtWarning,
                   TMsgDlgButtons::mbYesNo,
                   {.path = "x.001", .searched = {"a.img", "b"}}});
  port.MessageDlg({prCannotRead,
                   TMsgDlgType::mtError,
                   TMsgDlgButtons::mbOK,
                   {.path = "a.img:x.002", .reason = "its cluster chain is broken"}});

  EXPECT_EQ(err.str(), "vellisk: x.001 is in none of: a.img b\n");
  EXPECT_EQ(out.str(),
            "[Warning] x.001 is not there.\nTry again? (y/n) n\n"
            "[Error] Cannot read a.img:x.002 (its cluster chain is broken)\n");
}

// A name is escaped as a whole, so that even its carriage return is no line
// break; the text's own line breaks still are.
TEST(TerminalPort, NamesInsideTextsReachTheTerminalEscaped) {
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  cli::TerminalPort port(in, out, err, true, false);

  port.MessageDlg({prCannotRead,
                   TMsgDlgType::mtError,
                   TMsgDlgButtons::mbOK,
                   {.path = "a.img:\x1b[7m\r.001", .reason = "odd\x07"}});
  port.MessageDlg({prPieceSizeError, TMsgDlgType::mtError, TMsgDlgButtons::mbOK, {.disk = 2}});
  port.MessageDlg({prPieceMissing,
                   TMsgDlgType::mtWarning,
                   TMsgDlgButtons::mbYesNo,
                   {.path = "\x1b]0;x\x07.001", .searched = {"\x9b.img"}}});

  EXPECT_EQ(out.str(),
            "[Error] Cannot read a.img:\\x1B[7m\\x0D.001 (odd\\x07)\n"
            "[Error] Disk 2: the piece is not the size its header gives.\nStopping.\n"
            "[Warning] \\x1B]0;x\\x07.001 is not there.\nTry again? (y/n) n\n");
  EXPECT_EQ(err.str(), "vellisk: \\x1B]0;x\\x07.001 is in none of: \\x9B.img\n");
}

TEST(OpenSource, AnImageThatCannotBeReadSaysWhy) {
  const TempFolder folder;
  const std::string missing = folder / "gone.img";
  const std::string tooSmall = folder / "tiny.img";
  Spill(tooSmall, "x");

  EXPECT_EQ(EnglishOf(OpenImageSource(missing, "CP932").failure), missing + ": cannot be opened");
  EXPECT_EQ(
      EnglishOf(OpenSource(tooSmall, "CP932").failure),
      tooSmall + ": not a floppy image this program can read: too short to hold a boot sector");
  // A path that is not there yet is a drive whose disk is not in.
  const SourceOpening later = OpenSource(missing, "CP932");
  ASSERT_TRUE(later.source);
  EXPECT_TRUE(later.source->ListPieces().empty());
}

}  // namespace
}  // namespace vellisk::test
