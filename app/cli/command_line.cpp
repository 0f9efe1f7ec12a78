#include "app/cli/command_line.h"

#include <algorithm>
#include <map>
#include <set>

#include "platform/fat/disk_format.h"
#include "transfer/par2/set_writer.h"
#include "transfer/piece_header.h"

namespace vellisk::cli {
namespace {

const std::map<std::string, Action> kActions = {{"split", Action::Split},
                                                {"restore", Action::Restore},
                                                {"info", Action::Info},
                                                {"check", Action::Check}};

bool OperandCountFits(const Command& command) {
  const std::size_t count = command.operands.size();
  switch (command.action) {
    case Action::Split:
      return count == (command.imageFolder ? 1u : 2u);
    case Action::Restore:
      return count >= 2;
    case Action::Info:
      return count == 1;
    case Action::Check:
      return count >= 1;
    case Action::Help:
    case Action::Version:
      return true;
  }
  return false;
}

std::optional<Command> Refuse(std::string& error, std::string reason) {
  error = std::move(reason);
  return std::nullopt;
}

// "3" or "2,5": disk numbers from 1, in any order; kept ascending, once each.
std::optional<std::vector<std::int32_t>> DiskList(const std::string& text) {
  std::set<std::int32_t> disks;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string number = text.substr(start, comma - start);
    if (number.empty() || number.size() > 9 ||
        number.find_first_not_of("0123456789") != std::string::npos) {
      return std::nullopt;
    }
    const auto disk = static_cast<std::int32_t>(std::stol(number));
    if (disk < 1) return std::nullopt;
    disks.insert(disk);
    start = comma + 1;
  }
  return std::vector<std::int32_t>(disks.begin(), disks.end());
}

// Options that belong to one command only.
std::optional<std::string> MisplacedOption(const Command& command) {
  if (command.salvage && command.action != Action::Restore) return "--salvage is for restore";
  if (command.verify && command.action != Action::Split) return "--verify is for split";
  if (command.restorer && command.action != Action::Split) return "--restorer is for split";
  if (!command.only.empty() && command.action != Action::Split) return "--only is for split";
  if (!command.against.empty() && command.action != Action::Check) return "--against is for check";
  return std::nullopt;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

Command Only(Action action) {
  Command command;
  command.action = action;
  return command;
}

}  // namespace

const char kUsage[] =
    "usage: vellisk split FILE DRIVE [--size 1410KB|1024KB|705KB] [--verify] [--only LIST] "
    "[--parity [N]] [--restorer] [--batch] [--codepage NAME]\n"
    "       vellisk split FILE --images FOLDER [--disk 1.44M|720K|1.25M|2.88M] [--size SIZE]\n"
    "                     [--verify] [--only LIST] [--parity [N]] [--restorer]\n"
    "       vellisk restore SOURCE... FOLDER [--parity] [--batch] [--salvage] [--codepage NAME]\n"
    "       vellisk check SOURCE... [--against FILE [--size SIZE]] [--codepage NAME]\n"
    "       vellisk info PIECE [--codepage NAME]\n"
    "       vellisk --help | --version\n"
    "DRIVE is the folder where the disk is mounted, a FAT12/FAT16 floppy image\n"
    "file or a floppy drive's device (/dev/sdX, /dev/fdN); every piece goes to,\n"
    "or is read from, its top level. --images makes one new image per piece in\n"
    "FOLDER (photo.000.img, ...). A SOURCE is a DRIVE, or an FDI, DIM or D88\n"
    "file; with several SOURCEs each piece is taken from whichever holds\n"
    "it. --batch answers without a terminal: yes to each request for a disk, no\n"
    "to every other question. --verify reads each piece back from the disk and\n"
    "compares it with what was written. --only 2,5 writes just those disks of the\n"
    "set. --salvage writes zeros for what a piece lacks and lists those ranges\n"
    "(exit status 3). --restorer writes VELLISK.COM on disk 1 after its piece:\n"
    "it restores the set on MS-DOS 3.3 or later. --parity N writes PAR2 recovery data (NAME.par2,\n"
    "NAME.vol0+1.par2, ...) on N more disks after the last piece (1 to 100, one\n"
    "by default), to rebuild any N lost pieces; restore and check use such data\n"
    "wherever a SOURCE holds it, to check every piece and rebuild those lost.\n"
    "restore --parity asks for the first recovery disk after the last piece\n"
    "when the first disk does not hold it, and checks every piece. --against compares every piece "
    "with what a split of FILE\n"
    "writes. --codepage names the code page of the file name in the header and\n"
    "of 8.3 names in images (any iconv name; CP932 by\n"
    "default, as a Japanese Windows writes it). See vellisk(1).\n";

std::optional<Command> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Command command;
  bool named = false;
  bool diskGiven = false;
  bool countGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") return Only(Action::Help);
    if (arg == "--version") return Only(Action::Version);
    if (arg == "--batch") {
      command.batch = true;
    } else if (arg == "--salvage") {
      command.salvage = true;
    } else if (arg == "--verify") {
      command.verify = true;
    } else if (arg == "--restorer") {
      command.restorer = true;
    } else if (arg == "--only") {
      const auto disks = i + 1 < args.size() ? DiskList(args[++i]) : std::nullopt;
      if (!disks) return Refuse(error, "--only takes disk numbers from 1, such as 3 or 2,5");
      command.only = *disks;
    } else if (arg == "--against") {
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        return Refuse(error, "--against takes the file the pieces were split from");
      }
      command.against = args[++i];
    } else if (arg == "--parity") {
      command.parity = true;
      // A count only when one follows: a FILE or FOLDER is seldom all digits.
      if (i + 1 < args.size() && AllDigits(args[i + 1])) {
        const std::string& count = args[++i];
        if (count.size() > 3 || std::stoul(count) < 1 ||
            std::stoul(count) > par2::kMostRecoverySlices) {
          return Refuse(error, "--parity takes a number of recovery disks from 1 to " +
                                   std::to_string(par2::kMostRecoverySlices));
        }
        countGiven = true;
        command.recoveryCount = static_cast<std::uint32_t>(std::stoul(count));
      }
    } else if (arg == "--size") {
      const auto index = i + 1 < args.size() ? PieceSizeIndexOf(args[++i]) : std::nullopt;
      if (!index) return Refuse(error, "--size takes 1410KB, 1024KB or 705KB");
      command.sizeIndex = *index;
      command.sizeChosen = true;
    } else if (arg == "--images") {
      if (i + 1 >= args.size() || args[i + 1].empty())
        return Refuse(error, "--images takes a folder");
      command.imageFolder = args[++i];
    } else if (arg == "--disk") {
      if (i + 1 >= args.size() || !fat::DiskKindNamed(args[i + 1])) {
        return Refuse(error, "--disk takes 1.44M, 720K, 1.25M or 2.88M");
      }
      command.disk = args[++i];
      diskGiven = true;
    } else if (arg == "--codepage") {
      if (i + 1 >= args.size()) return Refuse(error, "--codepage takes the name of a code page");
      command.codePage = args[++i];
      if (!files::HeaderCodePageUsable(command.codePage)) {
        return Refuse(error, "unknown code page " + command.codePage);
      }
    } else if (arg.starts_with("--")) {
      return Refuse(error, "unknown option " + arg);
    } else if (!named) {
      const auto action = kActions.find(arg);
      if (action == kActions.end()) return Refuse(error, "unknown command " + arg);
      command.action = action->second;
      named = true;
    } else {
      command.operands.push_back(arg);
    }
  }
  if (!named) return Refuse(error, "no command given");
  if (!OperandCountFits(command)) return Refuse(error, "wrong number of arguments");
  for (const std::string& operand : command.operands) {
    if (operand.empty()) return Refuse(error, "empty argument");
  }
  if (const auto misplaced = MisplacedOption(command)) return Refuse(error, *misplaced);
  if (command.imageFolder && command.action != Action::Split) {
    return Refuse(error, "--images is for split");
  }
  if (diskGiven && !command.imageFolder) {
    return Refuse(error, "--disk is for split --images");
  }
  if (command.parity && command.action != Action::Split && command.action != Action::Restore) {
    return Refuse(error, "--parity is for split and restore");
  }
  if (countGiven && command.action != Action::Split) {
    return Refuse(error, "--parity N is for split; restore --parity takes no number");
  }
  // Recovery data is made from every piece as it is written.
  if (command.parity && !command.only.empty()) {
    return Refuse(error, "--parity needs every piece: it cannot go with --only");
  }
  return command;
}

}  // namespace vellisk::cli
