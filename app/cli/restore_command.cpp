/*
 * Runs the restore command: turns the parsed command line into a request, hands it to the engine
 * and reports the result. Explanations go to the error stream, while the list of missing ranges
 * goes to the output stream. A halt ends the command before that list is printed; otherwise the
 * outcome decides the exit status.
 */
#include <ostream>

#include "app/cli/commands.h"
#include "app/cli/display_text.h"
#include "app/cli/folders.h"
#include "app/cli/language.h"
#include "app/cli/reason_words.h"
#include "app/cli/terminal_port.h"

namespace vellisk::cli {
namespace {

// The last operand is the target folder and those before it are the sources, so "a.img b.img out"
// gives two sources and the folder "out". There must be at least one operand, since end() - 1 and
// back() are undefined on an empty vector.
engine::RestoreRequest RestoreRequestOf(const Command& command) {
  return {.sources = {command.operands.begin(), command.operands.end() - 1},
          .folder = command.operands.back(),
          .recoveryDisk = command.parity,
          .unattended = command.batch,
          .salvage = command.salvage,
          .codePage = command.codePage,
          .blocksPerMove = kBlocksPerMove};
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
  // Runs for an empty list too, so earlier output is flushed in either case.
  out << std::flush;
}

}  // namespace

int RestoreCommand(const Command& command, Terminal& terminal) {
  TerminalPort port(terminal.in, terminal.out, terminal.err, command.batch, terminal.progress);
  const engine::RestoreRequest request = RestoreRequestOf(command);
  // The one port object fills both of the engine's port parameters.
  const engine::RestoreResult result = engine::Restore(request, port, port);
  switch (result.halt) {
    case engine::RestoreHalt::SourceUnreadable:
      terminal.err << "vellisk: " << WordSourceFailure(result.sourceFailure) << "\n";
      return kFailed;
    case engine::RestoreHalt::FolderUnready:
      SayFolderUnready(request.folder, result.folder, terminal.err);
      return kFailed;
    case engine::RestoreHalt::None:
      break;
  }
  // A failure does not end the command here: the ranges found missing are still listed after it.
  if (result.failure) SayFailure(result.failure, terminal);
  PrintMissing(result.missing, terminal.out);
  return ExitStatus(result.outcome);
}

}  // namespace vellisk::cli
