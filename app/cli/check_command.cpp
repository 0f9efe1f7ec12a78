/*
 * Turns a parsed `check` command into an engine request, prints the report and gives the exit
 * status; unreadable SOURCEs end it before any findings are printed.
 */
#include <ostream>

#include "app/cli/check_words.h"
#include "app/cli/commands.h"
#include "app/cli/display_text.h"
#include "app/cli/reason_words.h"
#include "app/cli/terminal_port.h"

namespace vellisk::cli {

int CheckCommand(const Command& command, Terminal& terminal) {
  TerminalPort port(terminal.in, terminal.out, terminal.err, command.batch, terminal.progress);
  engine::CheckRequest request{.sources = command.operands, .codePage = command.codePage};
  if (!command.against.empty()) request.against = command.against;
  // Left unset unless a size was chosen, so that the engine can tell a choice from the index the
  // command starts with.
  if (command.sizeChosen) request.sizeIndex = command.sizeIndex;
  const engine::CheckReport report = engine::Check(request, port);
  if (report.sourcesUnreadable) {
    terminal.err << "vellisk: " << WordSourceFailure(report.sourceFailure) << "\n";
    return kFailed;
  }
  if (report.against) {
    PrintAgainst(*report.against, command.against, terminal.out, terminal.err);
  } else {
    PrintSets(report, terminal.out);
  }
  return report.Whole() ? kFinished : kFailed;
}

}  // namespace vellisk::cli
