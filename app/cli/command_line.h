#pragma once
// The arguments of `vellisk`.
#include <optional>
#include <string>
#include <vector>

#include "platform/files/native_text.h"

namespace vellisk::cli {

enum class Action { Help, Split, Restore, Info };

struct Command {
  Action action = Action::Help;
  std::vector<std::string> operands;  // FILE DRIVE, DRIVE FOLDER or PIECE
  int sizeIndex = 0;                  // "1410KB"
  bool batch = false;
  std::string codePage = files::kHeaderCodePage;  // of the header's name
};

// Nothing (and a reason) when the arguments make no valid command.
std::optional<Command> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

extern const char kUsage[];

}  // namespace vellisk::cli
