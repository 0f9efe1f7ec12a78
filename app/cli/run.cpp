#include "app/cli/run.h"

#include <istream>
#include <ostream>

#include "app/cli/command_line.h"
#include "app/cli/commands.h"
#include "app/cli/display_text.h"
#include "app/cli/language.h"
#include "app/cli/wording.h"

namespace vellisk::cli {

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

void SayFailure(const std::exception_ptr& failure, Terminal& terminal) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    terminal.out << std::flush;
    terminal.err << "[" << CaptionOf(TMsgDlgType::mtError) << "] " << WordFailure(e) << std::endl;
  }
}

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
      return InfoCommand(*command, terminal);
    case Action::Split:
      return SplitCommand(*command, terminal);
    case Action::Restore:
      return RestoreCommand(*command, terminal);
    case Action::Check:
      return CheckCommand(*command, terminal);
  }
  return kUsageError;
}

}  // namespace vellisk::cli
