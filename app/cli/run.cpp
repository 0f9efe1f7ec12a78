#include "app/cli/run.h"

#include <istream>
#include <ostream>

#include "app/cli/check.h"
#include "app/cli/check_against.h"
#include "app/cli/cli_inputs.h"
#include "app/cli/command_line.h"
#include "app/cli/folders.h"
#include "app/cli/language.h"
#include "app/cli/medium_info.h"
#include "app/cli/piece_info.h"
#include "app/cli/split_target.h"
#include "app/cli/terminal_port.h"
#include "app/cli/wording.h"
#include "dos/restorer.h"
#include "platform/exceptions.h"
#include "platform/files/display_text.h"
#include "platform/files/files.h"
#include "transfer/parity/checking_source.h"
#include "transfer/parity/parity_split.h"
#include "transfer/parity/recovery_disk.h"
#include "transfer/piece_transfer.h"
#include "transfer/sources/open_source.h"
#include "transfer/sources/salvage.h"
#include "transfer/sources/source_list.h"

namespace vellisk::cli {
namespace {

constexpr int kFinished = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;
constexpr int kSalvaged = 3;

// 256 KiB per read and write. The disks the command line serves (sticks,
// SSDs, folders, images) are limited by the number of calls with one block;
// beyond this size the time no longer falls.
constexpr std::int32_t kBlocksPerMove = 256;

std::string AsDriveRoot(std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

int ExitStatus(TOutcome outcome) {
  switch (outcome) {
    case ocFinished:
      return kFinished;
    case ocSalvaged:
      return kSalvaged;
    case ocDeclined:
    case ocRefused:
    case ocFailed:
      break;
  }
  return kFailed;
}

// Each procedure ends on its own messages; an exception ends it on one more.
template <typename Procedure>
TOutcome Guarded(Terminal& terminal, Procedure procedure) {
  try {
    return procedure();
  } catch (const Exception& e) {
    terminal.out << std::flush;
    terminal.err << "[" << CaptionOf(TMsgDlgType::mtError) << "] " << WordFailure(e) << std::endl;
    return ocFailed;
  }
}

int Split(const Command& command, Terminal& terminal) {
  if (const auto why = NotAFile(command.operands[0])) {
    terminal.err << "vellisk: " << files::DisplayText(command.operands[0]) << ": " << *why << "\n";
    return kFailed;
  }
  const SplitTarget target = ChooseSplitTarget(command, terminal.err);
  if (target.refusal != 0) return target.refusal;
  CliInputs inputs;
  inputs.sizeIndex = target.sizeIndex;
  inputs.source = command.operands[0];
  inputs.driveRoot = AsDriveRoot(command.operands.size() > 1 ? command.operands[1] : "");
  TerminalPort port(terminal.in, terminal.out, terminal.err, command.batch, terminal.progress);
  if (target.disksAtHand) port.TakeDisksAsInserted();
  if (const auto source = files::FindFirst(inputs.source)) port.ExpectBytes(source->Size);
  FolderTarget drive([&inputs] { return inputs.OutputDriveRoot(); });
  ParitySplit parity(port, target.target ? *target.target : drive, inputs.source,
                     command.imageFolder.has_value(), command.recoveryCount, target.room);
  PieceTransfer transfer(port, inputs, kBlocksPerMove);
  if (command.parity) transfer.SetSplitEnd(parity);
  transfer.UseHeaderCodePage(command.codePage);
  // With --parity the recovery data's own check catches a change, and --only
  // cannot follow it.
  transfer.SetSplitChoices(
      {.verify = command.verify, .only = command.only, .watchSource = !command.parity});
  PieceTarget& pieces = command.parity ? parity.Target() : target.target ? *target.target : drive;
  RestorerTarget restorer(pieces, kRestorerName, RestorerBytes(), target.besideFirstPiece);
  transfer.SetPieceTarget(command.restorer ? restorer : pieces);
  return ExitStatus(Guarded(terminal, [&] { return transfer.btnSaveClick(); }));
}

// Nothing (after saying why) when a SOURCE cannot be read.
// Many image SOURCEs take a while: the progress line counts them.
std::optional<SourceList> OpenSources(const std::vector<std::string>& paths,
                                      const std::string& codePage, bool atHand,
                                      Terminal& terminal) {
  std::vector<std::unique_ptr<PieceSource>> sources;
  ProgressLine line(terminal.err);
  for (const std::string& path : paths) {
    if (terminal.progress) line.Scanned(static_cast<std::int64_t>(sources.size()), paths.size());
    SourceOpening opening = OpenSource(path, codePage);
    if (!opening.source) {
      line.Clear();
      terminal.err << "vellisk: " << files::DisplayText(opening.failure) << "\n";
      return std::nullopt;
    }
    sources.push_back(std::move(opening.source));
  }
  line.Clear();
  return SourceList(std::move(sources), atHand);
}

// "missing: offset FROM length LENGTH (PIECE)" or "(FIRST to LAST)", one
// line per range: a run of missing pieces is one range.
void PrintMissing(const std::vector<MissingRange>& missing, std::ostream& out) {
  for (const MissingRange& range : missing) {
    const std::string offset = std::to_string(range.offset);
    const std::string length = std::to_string(range.length);
    const std::string piece = files::DisplayText(range.piece);
    // A list for scripts (`> lost.txt`): the same words in every language.
    out << Fill(range.lastPiece.empty() ? "missing: offset {1} length {2} ({3})"
                                        : "missing: offset {1} length {2} ({3} to {4})",
                {offset, length, piece, files::DisplayText(range.lastPiece)})
        << "\n";
  }
  out << std::flush;
}

int Restore(const Command& command, Terminal& terminal) {
  const std::vector<std::string> paths(command.operands.begin(), command.operands.end() - 1);
  // Several SOURCEs, or a batch run, have every disk at hand: what they list
  // is all there is.
  auto list = OpenSources(paths, command.codePage, paths.size() > 1 || command.batch, terminal);
  if (!list) return kFailed;
  const std::string& folder = command.operands.back();
  if (!ReadyFolder(folder, terminal.err)) return kFailed;
  // Salvaging stands in only for what the PAR2 data could not rebuild.
  const CheckingSource::Note note = [&terminal](const std::string& text) {
    terminal.out << std::flush;
    terminal.err << "vellisk: " << files::DisplayText(text) << std::endl;
  };
  CheckingSource checking(*list, note);
  SalvagingSource salvage(checking);
  CliInputs inputs;
  inputs.driveRoot = AsDriveRoot(paths[0]);
  inputs.targetFolder = WithoutTrailingSeparators(folder);
  TerminalPort port(terminal.in, terminal.out, terminal.err, command.batch, terminal.progress);
  // Several SOURCEs, or a file of several disks, hold every disk at once.
  const bool oneDrive = list->Labels().size() == 1;
  if (!oneDrive) port.TakeDisksAsInserted();
  // Only someone at the drive can fetch the recovery disk for what is left out.
  const RecoveryChoices choices{.always = command.parity,
                                .leaveOut = oneDrive && !command.batch && !command.salvage};
  RecoveryDisk recovery(port, *list, checking, choices, note, command.salvage ? &salvage : nullptr);
  PieceTransfer transfer(port, inputs, kBlocksPerMove);
  transfer.UseHeaderCodePage(command.codePage);
  transfer.SetRestoreEnd(recovery);
  transfer.RestoreThroughPartFile(true);
  transfer.SetPieceSource(command.salvage ? static_cast<PieceSource&>(salvage) : checking);
  const TOutcome outcome = Guarded(terminal, [&] { return transfer.btnRestoreClick(); });
  PrintMissing(salvage.Missing(), terminal.out);
  return ExitStatus(outcome);
}

// A floppy image or drive shows the header of each first piece on it.
int Info(const Command& command, Terminal& terminal) {
  const std::string& path = command.operands[0];
  std::optional<bool> shown = PrintMediumInfo(path, command.codePage, terminal.out, terminal.err);
  if (!shown) shown = PrintPieceInfo(path, command.codePage, terminal.out, terminal.err);
  return *shown ? kFinished : kFailed;
}

int Check(const Command& command, Terminal& terminal) {
  auto list = OpenSources(command.operands, command.codePage, true, terminal);
  if (!list) return kFailed;
  if (!command.against.empty()) {
    const auto sizeIndex =
        command.sizeChosen ? std::optional<int>(command.sizeIndex) : std::nullopt;
    const bool whole = CheckAgainst(*list, command.against, sizeIndex, command.codePage,
                                    terminal.out, terminal.err);
    return whole ? kFinished : kFailed;
  }
  return CheckSets(*list, command.codePage, terminal.out) ? kFinished : kFailed;
}

}  // namespace

int Run(const std::vector<std::string>& args, Terminal terminal) {
  std::string error;
  const auto command = ParseCommandLine(args, error);
  if (!command) {
    terminal.err << "vellisk: " << files::DisplayText(error) << "\n"
                 << Tr("Try 'vellisk --help' for more information.") << "\n";
    return kUsageError;
  }
  switch (command->action) {
    case Action::Help:
      terminal.out << Tr(kUsage);
      return kFinished;
    case Action::Version:
      terminal.out << "vellisk " << VELLISK_VERSION << "\n";
      return kFinished;
    case Action::Info:
      return Info(*command, terminal);
    case Action::Split:
      return Split(*command, terminal);
    case Action::Restore:
      return Restore(*command, terminal);
    case Action::Check:
      return Check(*command, terminal);
  }
  return kUsageError;
}

}  // namespace vellisk::cli
