#include "app/cli/command_line.h"

#include <map>

namespace vellisk::cli {
namespace {

const std::map<std::string, Action> kActions = {
    {"split", Action::Split}, {"restore", Action::Restore}, {"info", Action::Info}};

std::size_t OperandsOf(Action action) {
  return action == Action::Info ? 1 : 2;
}

std::optional<int> SizeIndexOf(const std::string& text) {
  static const std::map<std::string, int> kSizes = {{"1410KB", 0}, {"1024KB", 1}, {"705KB", 2}};
  const auto found = kSizes.find(text);
  if (found == kSizes.end()) return std::nullopt;
  return found->second;
}

std::optional<Command> Refuse(std::string& error, std::string reason) {
  error = std::move(reason);
  return std::nullopt;
}

}  // namespace

const char kUsage[] =
    "usage: vellisk split FILE DRIVE [--size 1410KB|1024KB|705KB] [--batch] [--codepage NAME]\n"
    "       vellisk restore DRIVE FOLDER [--batch] [--codepage NAME]\n"
    "       vellisk info PIECE [--codepage NAME]\n"
    "       vellisk --help\n"
    "DRIVE is the folder where the disk is mounted; every piece goes to, or is\n"
    "read from, its top level. --batch answers without a terminal: yes to each\n"
    "request for a disk, no to every other question. --codepage names the code\n"
    "page of the file name in the header (any iconv name; CP932 by default, as a\n"
    "Japanese Windows writes it).\n";

std::optional<Command> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Command command;
  bool named = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") return Command{};
    if (arg == "--batch") {
      command.batch = true;
    } else if (arg == "--size") {
      const auto index = i + 1 < args.size() ? SizeIndexOf(args[++i]) : std::nullopt;
      if (!index) return Refuse(error, "--size takes 1410KB, 1024KB or 705KB");
      command.sizeIndex = *index;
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
  if (command.operands.size() != OperandsOf(command.action)) {
    return Refuse(error, "wrong number of arguments");
  }
  for (const std::string& operand : command.operands) {
    if (operand.empty()) return Refuse(error, "empty argument");
  }
  return command;
}

}  // namespace vellisk::cli
