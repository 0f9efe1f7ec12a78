#pragma once
// The arguments of `vellisk`.
#include <optional>
#include <string>
#include <vector>

#include "app/cli/code_page.h"

namespace vellisk::cli {

enum class Action { Help, Version, Split, Restore, Info, Check };

struct Command {
  Action action = Action::Help;
  // FILE DRIVE, SOURCE... FOLDER, PIECE or SOURCE...
  std::vector<std::string> operands;
  int sizeIndex = 0;  // "1410KB"
  bool batch = false;
  bool salvage = false;
  std::string codePage = kDefaultCodePage;
};

// Nothing (and a reason) when the arguments make no valid command.
std::optional<Command> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

extern const char kUsage[];

}  // namespace vellisk::cli
