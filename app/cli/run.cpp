#include "app/cli/run.h"

#include <istream>
#include <ostream>

#include "app/cli/cli_inputs.h"
#include "app/cli/command_line.h"
#include "app/cli/piece_info.h"
#include "app/cli/terminal_port.h"
#include "platform/exceptions.h"
#include "transfer/piece_transfer.h"

namespace vellisk::cli {
namespace {

constexpr int kFinished = 0;
constexpr int kFailed = 1;
constexpr int kUsageError = 2;

// 256 KiB per read and write. The disks the command line serves (sticks,
// SSDs, folders, images) are limited by the number of calls with one block;
// beyond this size the time no longer falls.
constexpr std::int32_t kBlocksPerMove = 256;

std::string AsDriveRoot(std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

CliInputs InputsFor(const Command& command) {
  CliInputs inputs;
  inputs.sizeIndex = command.sizeIndex;
  if (command.action == Action::Split) {
    inputs.source = command.operands[0];
    inputs.driveRoot = AsDriveRoot(command.operands[1]);
  } else {
    inputs.driveRoot = AsDriveRoot(command.operands[0]);
    inputs.targetFolder = command.operands[1];
  }
  return inputs;
}

int Transfer(const Command& command, Terminal& terminal) {
  CliInputs inputs = InputsFor(command);
  TerminalPort port(terminal.in, terminal.out, terminal.err, command.batch, terminal.progress);
  PieceTransfer transfer(port, inputs, kBlocksPerMove);
  transfer.UseHeaderCodePage(command.codePage);
  try {
    const TOutcome outcome =
        command.action == Action::Split ? transfer.btnSaveClick() : transfer.btnRestoreClick();
    return outcome == ocFinished ? kFinished : kFailed;
  } catch (const Exception& e) {
    terminal.out << std::flush;
    terminal.err << "[ｴﾗｰ] " << ForTerminal(e.what()) << std::endl;
    return kFailed;
  }
}

}  // namespace

int Run(const std::vector<std::string>& args, Terminal terminal) {
  std::string error;
  const auto command = ParseCommandLine(args, error);
  if (!command) {
    terminal.err << "vellisk: " << error << "\n" << kUsage;
    return kUsageError;
  }
  switch (command->action) {
    case Action::Help:
      terminal.out << kUsage;
      return kFinished;
    case Action::Info:
      return PrintPieceInfo(command->operands[0], command->codePage, terminal.out, terminal.err)
                 ? kFinished
                 : kFailed;
    case Action::Split:
    case Action::Restore:
      return Transfer(*command, terminal);
  }
  return kUsageError;
}

}  // namespace vellisk::cli
