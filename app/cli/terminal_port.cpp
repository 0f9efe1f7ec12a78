#include "app/cli/terminal_port.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "app/cli/display_text.h"
#include "app/cli/recovery_words.h"
#include "app/cli/wording.h"

namespace vellisk::cli {

TerminalPort::TerminalPort(std::istream& in, std::ostream& out, std::ostream& progress, bool batch,
                           bool showProgress)
    : FIn(in),
      FOut(out),
      FProgress(progress),
      FBatch(batch),
      FShowProgress(showProgress),
      FLine(progress),
      FScanLine(progress) {}

// The progress line makes way for the dialog, and its clock stops while
// the user answers.
TModalResult TerminalPort::MessageDlg(const TDialog& dialog) {
  FLine.Clear();
  FollowDisks(dialog);
  const TModalResult answer = Show(dialog);
  FLine.Resume();
  return answer;
}

void TerminalPort::FollowDisks(const TDialog& dialog) {
  if (dialog.prompt == prDisksNeeded) FLine.ExpectDisks(dialog.data.pieces);
  if (IsDiskRequest(dialog.prompt)) FLine.StartDisk(dialog.data.disk);
}

TModalResult TerminalPort::Show(const TDialog& dialog) {
  const TPrompt prompt = dialog.prompt;
  if (FDisksAtHand && IsDiskRequest(prompt)) return mrYes;
  if (prompt == prPartialResumed) return SayAside(dialog);
  SayWhatIsMissing(dialog);
  FOut << "[" << CaptionOf(dialog.kind) << "] " << WordPrompt(dialog);
  if (dialog.buttons == TMsgDlgButtons::mbOK) {
    FOut << std::endl;
    return mrOk;
  }
  FOut << " " << YesNoHint() << std::flush;
  if (!FBatch) return AskTerminal();
  const TModalResult answer = BatchAnswer(prompt);
  FOut << (answer == mrYes ? "y" : "n") << std::endl;
  return answer;
}

// Which SOURCEs were searched for a piece that none of them holds, where a
// piece that may be left out stopped, or why a disk cannot be written.
void TerminalPort::SayWhatIsMissing(const TDialog& dialog) {
  const bool stopped = dialog.prompt == prLeaveOut && dialog.data.searched.empty();
  const bool missing = dialog.prompt == prPieceMissing && !dialog.data.searched.empty();
  const bool unusable = dialog.prompt == prOutputError && !dialog.data.reason.empty();
  if (!stopped && !missing && !unusable) return;
  FOut << std::flush;
  FProgress << "vellisk: "
            << (stopped   ? WordStopped(dialog.data)
                : missing ? WordSearched(dialog.data)
                          : WordUnusable(dialog.data))
            << std::endl;
}

// What only informs goes beside the output, which --salvage keeps for the
// missing ranges.
TModalResult TerminalPort::SayAside(const TDialog& dialog) {
  FOut << std::flush;
  FProgress << "vellisk: " << WordPrompt(dialog) << std::endl;
  return mrOk;
}

bool TerminalPort::IsDiskRequest(TPrompt prompt) {
  return prompt == prFirstDisk || prompt == prInsertDisk;
}

// Yes to every disk request (the first-disk question included), No to every
// other question, so that a retry question ends the run instead of looping.
TModalResult TerminalPort::BatchAnswer(TPrompt prompt) {
  return IsDiskRequest(prompt) ? mrYes : mrNo;
}

// The end of the input answers No, as Esc would.
TModalResult TerminalPort::AskTerminal() {
  std::string line;
  while (std::getline(FIn, line)) {
    if (const auto yes = ReadYesNo(line)) return *yes ? mrYes : mrNo;
    FOut << YesNoHint() << std::flush;
  }
  FOut << std::endl;
  return mrNo;
}

void TerminalPort::SourcesOpening(std::size_t opened, std::size_t total) {
  if (FShowProgress)
    FScanLine.Scanned(static_cast<std::int64_t>(opened), static_cast<std::int64_t>(total));
}

void TerminalPort::Note(const RecoveryNote& note) {
  FOut << std::flush;
  FProgress << "vellisk: " << WordRecoveryNote(note) << std::endl;
}

void TerminalPort::PieceVerified(std::int64_t disk, const std::string& place) {
  FLine.Clear();
  FOut << WordVerified(disk, place) << std::endl;
  FLine.Resume();
}

void TerminalPort::PieceProgress(std::int32_t pieceDone, std::int32_t /*pieceSize*/) {
  if (FShowProgress) FLine.Moved(pieceDone);
}

}  // namespace vellisk::cli
