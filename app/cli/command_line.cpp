/*
 * Reads the arguments into a Command, or gives the reason it cannot. ParseCommandLine walks them
 * once with a Parsing that the option rules share: a rule takes its value by moving `next` on, and
 * either stores it in the command or leaves a reason in `error`. Only what an argument can tell by
 * itself is checked on the way; whatever depends on the command, the operands or other options
 * waits for DoesNotFit after the last argument, so options may stand before or after the command.
 * A request for help or the version ends the walk at once.
 */
#include "app/cli/command_line.h"

#include <algorithm>
#include <map>
#include <set>

#include "app/cli/language.h"
#include "engine/engine.h"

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
      // With --images the folder comes from the option, so only the FILE is left as an operand.
      return count == (command.imageFolder ? 1u : 2u);
    case Action::Restore:
      return count >= 2;
    case Action::Info:
      return count == 1;
    case Action::Check:
      return count >= 1;
    // These return from ParseCommandLine before operands are counted; the cases keep the switch
    // complete.
    case Action::Help:
    case Action::Version:
      return true;
  }
  return false;
}

// What the command takes, said when its operands do not fit.
std::string WrongCount(const Command& command) {
  switch (command.action) {
    case Action::Split:
      return command.imageFolder ? Tr("split --images takes one FILE")
                                 : Tr("split takes a FILE and a DRIVE");
    case Action::Restore:
      return Tr("restore takes one SOURCE or more, then a FOLDER");
    case Action::Info:
      return Tr("info takes one PIECE");
    default:
      return Tr("check takes one SOURCE or more");
  }
}

std::optional<Command> Refuse(std::string& error, std::string reason) {
  // The one place that writes the caller's `error`, so after a successful parse it keeps what it
  // held.
  error = std::move(reason);
  return std::nullopt;
}

// "3" or "2,5": disk numbers from 1, in any order; kept ascending, once each.
std::optional<std::vector<std::int32_t>> DiskList(const std::string& text) {
  // The set sorts and drops repeats: "5,2,5" gives 2 and 5.
  std::set<std::int32_t> disks;
  std::size_t start = 0;
  // Runs once more when `start` equals the length, so that an empty text or a trailing comma, as
  // in "2,", yields an empty number and is refused.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string number = text.substr(start, comma - start);
    // At most 9 digits, leading zeros included: 999999999 still fits 32 bits, so neither the
    // conversion nor the cast below can overflow.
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
  // The first misplaced option found is the one reported; --images, --disk and --parity are judged
  // in DoesNotFit.
  if (command.salvage && command.action != Action::Restore) return Tr("--salvage is for restore");
  if (command.verify && command.action != Action::Split) return Tr("--verify is for split");
  if (command.restorer && command.action != Action::Split) return Tr("--restorer is for split");
  if (!command.only.empty() && command.action != Action::Split) return Tr("--only is for split");
  if (!command.against.empty() && command.action != Action::Check)
    return Tr("--against is for check");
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

// Lines of at most 79 columns, in every language (a Japanese character
// takes two).
const char kUsage[] =
    N_("usage: vellisk split FILE DRIVE [--size SIZE] [--verify] [--only LIST]\n"
       "                     [--parity [N]] [--restorer] [--batch] [--codepage NAME]\n"
       "       vellisk split FILE --images FOLDER [--disk DISK] [--size SIZE]\n"
       "                     [--verify] [--only LIST] [--parity [N]] [--restorer]\n"
       "       vellisk restore SOURCE... FOLDER [--parity] [--batch] [--salvage]\n"
       "                       [--codepage NAME]\n"
       "       vellisk check SOURCE... [--against FILE [--size SIZE]]\n"
       "                     [--codepage NAME]\n"
       "       vellisk info PIECE [--codepage NAME]\n"
       "       vellisk --help | --version\n"
       "DRIVE is the folder where the disk is mounted, a FAT12/FAT16 floppy image\n"
       "file or a floppy drive's device (/dev/sdX, /dev/fdN); every piece goes to,\n"
       "or is read from, its top level. A SOURCE is a DRIVE, or an FDI, DIM or D88\n"
       "file; with several SOURCEs each piece is taken from whichever holds it.\n"
       "A FOLDER that does not exist yet is made.\n"
       "  --images FOLDER  one new image per piece in FOLDER (photo.000.img, ...)\n"
       "  --disk DISK      the images' format: 1.44M (the default), 720K, 1.25M or\n"
       "                   2.88M\n"
       "  --size SIZE      the piece size: 1410KB, 1024KB or 705KB (by default\n"
       "                   1410KB, or what the image's format holds)\n"
       "  --verify         read each piece back and compare it with what was written\n"
       "  --only LIST      write just those disks of the set, such as 2,5\n"
       "  --parity [N]     split: PAR2 recovery data on N more disks (1 to 100, one\n"
       "                   by default) to rebuild any N lost pieces; restore: ask\n"
       "                   for the first recovery disk, and check every piece\n"
       "  --batch          no terminal: yes to each request for a disk, no to every\n"
       "                   other question\n"
       "  --salvage        write zeros for what a piece lacks and list those ranges\n"
       "                   (exit status 3)\n"
       "  --restorer       write VELLISK.COM on disk 1 after its piece: it restores\n"
       "                   the set on MS-DOS 3.3 or later\n"
       "  --against FILE   check: compare every piece with what a split of FILE\n"
       "                   writes\n"
       "  --codepage NAME  the code page of the file name in the header and of 8.3\n"
       "                   names in images (any iconv name; CP932 by default)\n"
       "See vellisk(1).\n");

namespace {

// Where the loop stands in the arguments, and what it has found so far.
struct Parsing {
  // A reference: the caller's vector must outlive the parse.
  const std::vector<std::string>& args;
  // Index of the first argument not yet taken; the loop has moved it past the option before the
  // option's rule runs.
  std::size_t next = 0;
  Command command;
  // The command's name has been read, so further words are operands.
  bool named = false;
  // --disk was given, even if it names the default.
  bool diskGiven = false;
  // --parity came with a number.
  bool countGiven = false;
  std::string error;

  // The argument after the option, which it takes; nothing at the end.
  std::optional<std::string> Value() {
    if (next >= args.size()) return std::nullopt;
    // Takes whatever comes next, even another option: in `--images --batch` the folder is
    // "--batch".
    return args[next++];
  }
  // Returns false so that a rule can refuse and return in one statement.
  bool Refuse(std::string reason) {
    error = std::move(reason);
    return false;
  }
};

// Each option reads what it takes; false after saying why it cannot.
using OptionRule = bool (*)(Parsing&);

bool TakeOnly(Parsing& p) {
  const auto text = p.Value();
  // No value and a bad list both end up empty here and get the same refusal.
  const auto disks = text ? DiskList(*text) : std::nullopt;
  if (!disks) return p.Refuse(Tr("--only takes disk numbers from 1, such as 3 or 2,5"));
  p.command.only = *disks;
  return true;
}

bool TakeAgainst(Parsing& p) {
  const auto file = p.Value();
  if (!file || file->empty()) {
    return p.Refuse(Tr("--against takes the file the pieces were split from"));
  }
  p.command.against = *file;
  return true;
}

// A count only when one follows: a FILE or FOLDER is seldom all digits.
bool TakeParity(Parsing& p) {
  p.command.parity = true;
  // Looks before taking: in `split photo.bmp --parity 2 DRIVE` the 2 is the count, while in
  // `--parity DRIVE` the word stays for the loop to read as an operand.
  if (p.next >= p.args.size() || !AllDigits(p.args[p.next])) return true;
  const std::string count = *p.Value();
  // The length test comes first and keeps std::stoul from throwing on a long run of digits; "007"
  // passes as 7, "0" and "0007" do not.
  if (count.size() > 3 || std::stoul(count) < 1 || std::stoul(count) > engine::kMostRecoveryDisks) {
    return p.Refuse(Fill(Tr("--parity takes a number of recovery disks from 1 to {1}"),
                         {std::to_string(engine::kMostRecoveryDisks)}));
  }
  p.countGiven = true;
  p.command.recoveryCount = static_cast<std::uint32_t>(std::stoul(count));
  return true;
}

bool TakeSize(Parsing& p) {
  const auto text = p.Value();
  const auto index = text ? PieceSizeIndexOf(*text) : std::nullopt;
  if (!index) return p.Refuse(Tr("--size takes 1410KB, 1024KB or 705KB"));
  p.command.sizeIndex = *index;
  // Recorded apart from the index, so that choosing the very size a command starts with still
  // counts as a choice.
  p.command.sizeChosen = true;
  return true;
}

bool TakeImages(Parsing& p) {
  const auto folder = p.Value();
  if (!folder || folder->empty()) return p.Refuse(Tr("--images takes a folder"));
  p.command.imageFolder = *folder;
  return true;
}

bool TakeDisk(Parsing& p) {
  const auto disk = p.Value();
  if (!disk || !fat::DiskKindNamed(*disk)) {
    return p.Refuse(Tr("--disk takes 1.44M, 720K, 1.25M or 2.88M"));
  }
  // Kept as the text given, now known to name a disk kind.
  p.command.disk = *disk;
  p.diskGiven = true;
  return true;
}

bool TakeCodePage(Parsing& p) {
  const auto name = p.Value();
  if (!name) return p.Refuse(Tr("--codepage takes the name of a code page"));
  p.command.codePage = *name;
  // The name is already stored when this fails, but a refused parse returns no Command, so it goes
  // no further.
  if (!files::HeaderCodePageUsable(*name)) {
    return p.Refuse(Fill(Tr("unknown code page {1}"), {*name}));
  }
  return true;
}

// The flag is a template argument, so each option without a value gets a plain function that fits
// OptionRule.
template <bool Command::*Flag>
bool Set(Parsing& p) {
  p.command.*Flag = true;
  return true;
}

const std::map<std::string, OptionRule> kOptions = {{"--batch", Set<&Command::batch>},
                                                    {"--salvage", Set<&Command::salvage>},
                                                    {"--verify", Set<&Command::verify>},
                                                    {"--restorer", Set<&Command::restorer>},
                                                    {"--only", TakeOnly},
                                                    {"--against", TakeAgainst},
                                                    {"--parity", TakeParity},
                                                    {"--size", TakeSize},
                                                    {"--images", TakeImages},
                                                    {"--disk", TakeDisk},
                                                    {"--codepage", TakeCodePage}};

const std::map<std::string, Action> kAnswers = {
    {"--help", Action::Help}, {"-h", Action::Help}, {"--version", Action::Version}};

// The command's name first, then its operands.
bool TakeWord(Parsing& p, const std::string& arg) {
  // A second command name is therefore an operand: `split check DRIVE` splits a file named
  // "check".
  if (p.named) {
    p.command.operands.push_back(arg);
    return true;
  }
  const auto action = kActions.find(arg);
  if (action == kActions.end()) return p.Refuse(Fill(Tr("unknown command {1}"), {arg}));
  p.command.action = action->second;
  p.named = true;
  return true;
}

bool TakeArgument(Parsing& p, const std::string& arg) {
  if (const auto option = kOptions.find(arg); option != kOptions.end()) {
    return option->second(p);
  }
  // Two dashes make an unknown option, while "-x" goes on as a word; a file whose name starts with
  // "--" has to be given as "./--name".
  if (arg.starts_with("--")) return p.Refuse(Fill(Tr("unknown option {1}"), {arg}));
  return TakeWord(p, arg);
}

// What the operands and the options given together must be.
std::optional<std::string> DoesNotFit(const Parsing& p) {
  const Command& command = p.command;
  // Comes first because the tests below go by `action`, which says nothing until a command is
  // named.
  if (!p.named) return Tr("no command given");
  if (!OperandCountFits(command)) return WrongCount(command);
  for (const std::string& operand : command.operands) {
    if (operand.empty()) return Tr("an argument is empty");
  }
  if (const auto misplaced = MisplacedOption(command)) return misplaced;
  if (command.imageFolder && command.action != Action::Split) return Tr("--images is for split");
  if (p.diskGiven && !command.imageFolder) return Tr("--disk is for split --images");
  if (command.parity && command.action != Action::Split && command.action != Action::Restore) {
    return Tr("--parity is for split and restore");
  }
  // Reached by `restore SOURCE FOLDER --parity 3`, where TakeParity took the digits as a count
  // without regard to the command.
  if (p.countGiven && command.action != Action::Split) {
    return Tr("--parity N is for split; restore --parity takes no number");
  }
  // Recovery data is made from every piece as it is written.
  if (command.parity && !command.only.empty()) {
    return Tr("--parity needs every piece: it cannot go with --only");
  }
  return std::nullopt;
}

}  // namespace

std::optional<Command> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  Parsing p{.args = args};
  while (p.next < args.size()) {
    const std::string& arg = args[p.next++];
    // `split --help` gives help though its operands are missing, but an earlier mistake is refused
    // first, and a word that an option took as its value is never looked up here.
    if (const auto answer = kAnswers.find(arg); answer != kAnswers.end()) {
      return Only(answer->second);
    }
    if (!TakeArgument(p, arg)) return Refuse(error, p.error);
  }
  if (const auto why = DoesNotFit(p)) return Refuse(error, *why);
  return p.command;
}

}  // namespace vellisk::cli
