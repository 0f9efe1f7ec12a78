/*
 * Turns a parsed split command into an engine request, runs it with one TerminalPort serving as
 * both ports, and maps the result to an exit status. A halt means the split did not begin, and
 * SayHalt words it from the command and the result together. Otherwise a failure, if there is one,
 * is reported and the outcome gives the status.
 */
#include <ostream>

#include "app/cli/commands.h"
#include "app/cli/folders.h"
#include "app/cli/language.h"
#include "app/cli/terminal_port.h"
#include "app/cli/display_text.h"

namespace vellisk::cli {
namespace {

using files::DisplayText;

// The command must hold at least one operand and a disk name that DiskKindNamed knows. A missing
// second operand becomes an empty drive, a size that was not chosen goes as nullopt whatever
// sizeIndex holds, and without --parity the recovery count is 0.
engine::SplitRequest SplitRequestOf(const Command& command) {
  return {.file = command.operands[0],
          .drive = command.operands.size() > 1 ? command.operands[1] : "",
          .imageFolder = command.imageFolder,
          .disk = *fat::DiskKindNamed(command.disk),
          .sizeIndex = command.sizeChosen ? std::optional<int>(command.sizeIndex) : std::nullopt,
          .verify = command.verify,
          .only = command.only,
          .recoveryDisks = command.parity ? command.recoveryCount : 0,
          .restorer = command.restorer,
          .codePage = command.codePage,
          .blocksPerMove = kBlocksPerMove};
}

// Every path gets its own line before the closing one, so the user sees all the files to move at
// once.
int SayImagesInTheWay(const std::vector<std::string>& images, std::ostream& err) {
  for (const std::string& path : images) {
    err << "vellisk: " << Fill(Tr("{1} already exists"), {DisplayText(path)}) << "\n";
  }
  err << "vellisk: " << Tr("no image was written; an image file is never overwritten") << "\n";
  return kFailed;
}

// The piece count picks singular or plural: 5 recovery disks for 1 piece takes the first text, for
// 3 pieces the second.
int SayTooManyRecoveryDisks(std::uint32_t count, std::int64_t pieces, std::ostream& err) {
  err << "vellisk: "
      << Fill(TrN("--parity {1}: the set has only {2} piece, and no more recovery disks are "
                  "of use",
                  "--parity {1}: the set has only {2} pieces, and no more recovery disks are "
                  "of use",
                  pieces),
              {std::to_string(count), std::to_string(pieces)})
      << "\n";
  return kUsageError;
}

// Why the split did not begin; the exit status.
int SayHalt(const Command& command, const engine::SplitResult& result, std::ostream& err) {
  switch (result.halt) {
    case engine::SplitHalt::FileIsFolder:
      err << "vellisk: " << DisplayText(command.operands[0]) << ": " << NotAFileText() << "\n";
      return kFailed;
    case engine::SplitHalt::ImageFolderUnready:
      // This halt needs command.imageFolder to be set, as it is dereferenced for the message.
      SayFolderUnready(*command.imageFolder, result.folder, err);
      return kFailed;
    case engine::SplitHalt::PieceDoesNotFit:
      // The size is taken from the result, because the command's own sizeIndex counts only when
      // sizeChosen is set.
      err << "vellisk: "
          << Fill(Tr("a {1} piece does not fit a {2} disk"),
                  {kPieceSizes[static_cast<std::size_t>(result.sizeIndex)].text,
                   fat::GeometryOf(*fat::DiskKindNamed(command.disk)).name})
          << "\n";
      return kUsageError;
    case engine::SplitHalt::ImagesInTheWay:
      return SayImagesInTheWay(result.imagesInTheWay, err);
    case engine::SplitHalt::TooManyRecoveryDisks:
      return SayTooManyRecoveryDisks(command.recoveryCount, result.pieces, err);
    case engine::SplitHalt::None:
      break;
  }
  return kFinished;
}

}  // namespace

int SplitCommand(const Command& command, Terminal& terminal) {
  TerminalPort port(terminal.in, terminal.out, terminal.err, command.batch, terminal.progress);
  const engine::SplitResult result = engine::Split(SplitRequestOf(command), port, port);
  if (result.halt != engine::SplitHalt::None) return SayHalt(command, result, terminal.err);
  if (result.failure) SayFailure(result.failure, terminal);
  return ExitStatus(result.outcome);
}

}  // namespace vellisk::cli
