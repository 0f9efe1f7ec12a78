#include "app/cli/terminal_port.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "platform/files/display_text.h"

namespace vellisk::cli {

std::string ForTerminal(std::string_view text) {
  std::string shown;
  for (std::size_t from = 0;;) {
    const std::size_t end = std::min(text.find('\r', from), text.size());
    shown += files::DisplayText(text.substr(from, end - from));
    if (end == text.size()) return shown;
    shown += '\n';
    from = end + 1;
  }
}

// The name a text is about is escaped as a whole, so that no byte of it is
// taken for a line break.
std::string ForTerminal(std::string_view text, const std::string& path) {
  const std::size_t at = path.empty() ? std::string_view::npos : text.find(path);
  if (at == std::string_view::npos) return ForTerminal(text);
  return ForTerminal(text.substr(0, at)) + files::DisplayText(path) +
         ForTerminal(text.substr(at + path.size()));
}

TerminalPort::TerminalPort(std::istream& in, std::ostream& out, std::ostream& progress, bool batch,
                           bool showProgress)
    : FIn(in),
      FOut(out),
      FProgress(progress),
      FBatch(batch),
      FShowProgress(showProgress),
      FLine(progress) {}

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

// A failure's reason follows the window's text, which has no room for it.
TModalResult TerminalPort::Show(const TDialog& dialog) {
  const TPrompt prompt = dialog.prompt;
  if (FDisksAtHand && IsDiskRequest(prompt)) return mrYes;
  if (prompt == prPartialResumed) return SayAside(dialog);
  SayWhatIsMissing(dialog);
  FOut << "[" << DialogCaption(dialog.kind) << "] " << ForTerminal(dialog.text, dialog.data.path);
  if (dialog.buttons == TMsgDlgButtons::mbOK) {
    if (!dialog.data.reason.empty()) FOut << " (" << files::DisplayText(dialog.data.reason) << ")";
    FOut << std::endl;
    return mrOk;
  }
  FOut << " (y/n) " << std::flush;
  if (!FBatch) return AskTerminal();
  const TModalResult answer = BatchAnswer(prompt);
  FOut << (answer == mrYes ? "y" : "n") << std::endl;
  return answer;
}

// Which SOURCEs were searched for a piece that none of them holds, or where
// a piece that may be left out stopped.
void TerminalPort::SayWhatIsMissing(const TDialog& dialog) {
  if (dialog.prompt == prLeaveOut && dialog.data.searched.empty()) return SayWhereItStopped(dialog);
  if (dialog.prompt != prPieceMissing || dialog.data.searched.empty()) return;
  FOut << std::flush;
  FProgress << "vellisk: " << files::DisplayText(dialog.data.path) << " is in none of:";
  for (const std::string& label : dialog.data.searched)
    FProgress << " " << files::DisplayText(label);
  FProgress << std::endl;
}

void TerminalPort::SayWhereItStopped(const TDialog& dialog) {
  const TPromptData& data = dialog.data;
  FOut << std::flush;
  FProgress << "vellisk: " << files::DisplayText(data.path);
  if (data.reason.empty()) {
    FProgress << " ends after " << data.offset << " bytes" << std::endl;
  } else {
    FProgress << " cannot be read after " << data.offset << " bytes ("
              << files::DisplayText(data.reason) << ")" << std::endl;
  }
}

// What only informs goes beside the output, which --salvage keeps for the
// missing ranges.
TModalResult TerminalPort::SayAside(const TDialog& dialog) {
  FOut << std::flush;
  FProgress << "vellisk: " << ForTerminal(dialog.text, dialog.data.path) << std::endl;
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
    if (line == "y" || line == "Y" || line == "yes") return mrYes;
    if (line == "n" || line == "N" || line == "no") return mrNo;
    FOut << "(y/n) " << std::flush;
  }
  FOut << std::endl;
  return mrNo;
}

void TerminalPort::PieceProgress(std::int32_t pieceDone, std::int32_t /*pieceSize*/) {
  if (FShowProgress) FLine.Moved(pieceDone);
}

}  // namespace vellisk::cli
