#pragma once
// The procedures' dialogs on a terminal: each text with its caption, Yes/No
// read as y/n (or answered by the batch rule), and a progress line.
#include <iosfwd>
#include <string>

#include "app/cli/progress_line.h"
#include "engine/engine.h"

namespace vellisk::cli {

class TerminalPort : public TransferPort, public engine::RunPort {
 public:
  TerminalPort(std::istream& in, std::ostream& out, std::ostream& progress, bool batch,
               bool showProgress);

  TModalResult MessageDlg(const TDialog& dialog) override;
  void ProcessMessages() override {}
  void PieceProgress(std::int32_t pieceDone, std::int32_t pieceSize) override;
  void PieceVerified(std::int64_t disk, const std::string& place) override;

  // Every disk is already at hand (several SOURCEs): requests for a disk are
  // answered Yes without being shown.
  void DisksAtHand() override { FDisksAtHand = true; }
  // The progress line: the bytes the whole run moves, when known, and the
  // clock it measures the rate by (tests).
  void RunBytes(std::int64_t bytes) override { FLine.ExpectBytes(bytes); }
  // Many image SOURCEs take a while: a line of their own counts them.
  void SourcesOpening(std::size_t opened, std::size_t total) override;
  void SourcesOpened() override { FScanLine.Clear(); }
  // Beside the output, which --salvage keeps for the missing ranges.
  void Note(const RecoveryNote& note) override;
  void UseClock(ProgressLine::Clock clock) { FLine.UseClock(std::move(clock)); }

 private:
  static bool IsDiskRequest(TPrompt prompt);
  static TModalResult BatchAnswer(TPrompt prompt);
  TModalResult Show(const TDialog& dialog);
  TModalResult AskTerminal();
  void FollowDisks(const TDialog& dialog);
  TModalResult SayAside(const TDialog& dialog);
  void SayWhatIsMissing(const TDialog& dialog);

  std::istream& FIn;
  std::ostream& FOut;
  std::ostream& FProgress;
  bool FBatch;
  bool FShowProgress;
  bool FDisksAtHand = false;
  ProgressLine FLine;
  ProgressLine FScanLine;
};

}  // namespace vellisk::cli
