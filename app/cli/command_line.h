#pragma once
// The arguments of `vellisk`.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/native_text.h"

namespace vellisk::cli {

enum class Action { Help, Version, Split, Restore, Info, Check };

struct Command {
  Action action = Action::Help;
  // FILE DRIVE, SOURCE... FOLDER, PIECE or SOURCE...
  std::vector<std::string> operands;
  int sizeIndex = 0;        // "1410KB"
  bool sizeChosen = false;  // --size was given
  // --images FOLDER: new blank images of `disk` there instead of a DRIVE.
  std::optional<std::string> imageFolder;
  std::string disk = "1.44M";
  bool batch = false;
  bool salvage = false;
  bool verify = false;
  bool restorer = false;           // split: VELLISK.COM on disk 1 too
  std::vector<std::int32_t> only;  // ascending, no repeats; empty: every disk
  std::string against;             // check: the file the pieces should come from
  // split: PAR2 recovery data on more disks; restore: ask for the first of them
  bool parity = false;
  // split --parity N: how many recovery slices, each on a disk of its own
  std::uint32_t recoveryCount = 1;
  // Of the header's name, and of the 8.3 names in disk images.
  std::string codePage = files::kHeaderCodePage;
};

// Nothing (and a reason) when the arguments make no valid command.
std::optional<Command> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

extern const char kUsage[];

}  // namespace vellisk::cli
