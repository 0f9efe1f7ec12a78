/*
 * Puts the engine's finished check report into lines of text; it works from the findings alone and
 * opens no piece. PrintSets goes set by set: a header problem or sizes that make no set end that
 * set's lines early, otherwise the PAR2 lines, the pieces and the verdict follow in that order.
 * PrintAgainst is the counterpart for a comparison with one file and sends what went wrong with
 * that file to `err`.
 */
#include "app/cli/check_words.h"

#include <ostream>

#include "app/cli/display_text.h"
#include "app/cli/header_words.h"
#include "app/cli/language.h"
#include "app/cli/parity_words.h"
#include "app/cli/reason_words.h"
#include "app/cli/recovery_words.h"

namespace vellisk::cli {
namespace {

using engine::PieceCondition;
using files::DisplayText;

const char* WordOf(PieceCondition condition) {
  switch (condition) {
    case PieceCondition::Present:
      return N_("present");
    case PieceCondition::Short:
      return N_("short");
    case PieceCondition::Long:
      return N_("long");
    case PieceCondition::Unreadable:
      return N_("unreadable");
    case PieceCondition::Verified:
      return N_("verified");
    case PieceCondition::Damaged:
      // Leaves the switch for the return below; with no default here, a compiler that checks enum
      // switches can point out a condition added later.
      break;
  }
  return N_("damaged");
}

void PrintPiece(const engine::PieceFinding& piece, std::ostream& out) {
  out << "  " << DisplayText(piece.name) << "  " << Tr(WordOf(piece.condition)) << "  "
      << DisplayText(piece.holder);
  // A piece that could not be opened has its own words; otherwise the text from WordFatReason
  // decides, and an empty one means no failure to show.
  const std::string failure =
      piece.unopenable ? Tr("it cannot be opened") : WordFatReason(piece.why, piece.failure);
  // The failure is tested before the length, since a read that broke off can also have come up
  // short: 512 of 1024 bytes with a failure shows the reason, not "512 of 1024 bytes".
  if (!failure.empty()) {
    out << "  ("
        << Fill(Tr("cannot be read after {1} bytes: {2}"), {std::to_string(piece.length), failure})
        << ")";
  } else if (piece.length != piece.expected) {
    out << "  ("
        << Fill(Tr("{1} of {2} bytes"),
                {std::to_string(piece.length), std::to_string(piece.expected)})
        << ")";
  }
  out << "\n";
}

// One line for a run of missing pieces, however long: its first and last
// piece and the part of the file their data would fill.
void PrintMissing(const engine::PieceFinding& run, const std::vector<std::string>& searched,
                  std::ostream& out) {
  std::string names = DisplayText(run.name);
  // An empty `lastName` means a run of one piece, which then shows a single name.
  if (!run.lastName.empty()) names = Fill(Tr("{1} to {2}"), {names, DisplayText(run.lastName)});
  std::string places;
  for (const std::string& label : searched) places += " " + DisplayText(label);
  out << "  "
      << Fill(Tr("{1}  missing  offset {2} length {3}  (searched{4})"),
              {names, std::to_string(run.fileOffset), std::to_string(run.dataBytes), places})
      << "\n";
}

std::string HeaderProblemText(const engine::SetFindings& set) {
  switch (set.headerState) {
    case engine::SetHeaderState::Unopenable:
      return Tr("no readable header (it cannot be opened)");
    case engine::SetHeaderState::ReadFailed:
      return Fill(Tr("no readable header ({1})"), {DisplayText(set.headerFailure)});
    case engine::SetHeaderState::Short:
      return Fill(Tr("no readable header ({1} of {2} bytes)"),
                  {std::to_string(set.headerBytesRead), std::to_string(BlockSize)});
    case engine::SetHeaderState::NoFileName:
      return Tr("the header names no file that can be restored");
    // PrintSet asks only about a header that is not Usable, so what is left here is sizes that
    // make no set.
    default:
      return Tr("no readable header (its sizes make no set)");
  }
}

void PrintSetHead(const engine::SetFindings& set, std::ostream& out) {
  out << DisplayText(set.name) << "  ("
      << (set.headerRebuilt ? Tr("header rebuilt from PAR2 data")
                            : Fill(Tr("header in {1}"), {DisplayText(set.place)}))
      << ")\n"
      << "  " << SizesLine(set.header, set.pieceCount) << "\n";
}

void PrintSet(const engine::SetFindings& set, const std::vector<std::string>& searched,
              std::ostream& out) {
  if (set.headerState != engine::SetHeaderState::Usable) {
    out << DisplayText(set.place) << ": " << HeaderProblemText(set) << "\n";
    return;
  }
  PrintSetHead(set, out);
  if (set.state == engine::SetState::NotASet) {
    // `notASet` is read without a test: a report in the NotASet state must carry it.
    out << "  " << WordNotASet(set.pieceCount, *set.notASet) << "\n";
    return;
  }
  PrintParity(set.parity, out);
  for (const engine::PieceFinding& piece : set.pieces) {
    // A missing entry can stand for a run of pieces, so its one line may cover many; the others
    // are one piece each.
    if (piece.missing) {
      PrintMissing(piece, searched, out);
    } else {
      PrintPiece(piece, out);
    }
  }
  PrintSetVerdict(set, out);
}

// "matches", "differs at byte N", "short (N of M bytes)", ...
std::string Verdict(const PieceComparison& compared, std::int64_t expectedBytes) {
  const std::string expected = std::to_string(expectedBytes);
  switch (compared.result) {
    case TCompareResult::Same:
      return Tr("matches");
    case TCompareResult::Differs:
      return Fill(Tr("differs at byte {1}"), {std::to_string(compared.offset)});
    case TCompareResult::Short:
      return Fill(Tr("short ({1} of {2} bytes)"), {std::to_string(compared.offset), expected});
    case TCompareResult::Long:
      return Fill(Tr("long (more than {1} bytes)"), {expected});
    // What remains is a piece that failed partway; the offset then tells how far the reading got.
    default:
      return Fill(Tr("unreadable after byte {1} ({2})"),
                  {std::to_string(compared.offset), DisplayText(compared.failure)});
  }
}

// False after the file itself failed to read.
bool PrintComparison(const engine::PieceComparisonFinding& piece, std::ostream& out) {
  // The line is begun before the outcome is looked at, so each case below has to end it.
  out << "  " << DisplayText(piece.name) << "  ";
  switch (piece.match) {
    case engine::PieceMatch::Missing:
      out << Tr("missing") << "\n";
      return true;
    case engine::PieceMatch::Unopenable:
      out << Tr("unreadable (it cannot be opened)") << "  " << DisplayText(piece.place) << "\n";
      return true;
    case engine::PieceMatch::FileUnreadable:
      // Flushed because PrintAgainst writes to `err` next; without it the two streams could show
      // out of order.
      out << "\n" << std::flush;
      return false;
    case engine::PieceMatch::Compared:
      break;
  }
  out << Verdict(piece.compared, piece.expected) << "  " << DisplayText(piece.place) << "\n";
  return true;
}

// Why the comparison could not begin.
std::string HaltText(const engine::AgainstFindings& findings) {
  switch (findings.halt) {
    case engine::AgainstHalt::FileIsFolder:
      return Tr("a folder, not a file");
    case engine::AgainstHalt::FileMissing:
      return Tr("no such file");
    case engine::AgainstHalt::FileTooLarge:
      return Tr("2 GiB or more, which no piece set holds");
    case engine::AgainstHalt::FileUnopenable:
      return findings.failure;
    default:
      return Tr("a name that a piece header cannot record");
  }
}

}  // namespace

void PrintSets(const engine::CheckReport& report, std::ostream& out) {
  if (report.sets.empty()) out << Tr("no piece set found") << "\n";
  for (const engine::SetFindings& set : report.sets) PrintSet(set, report.searched, out);
}

void PrintAgainst(const engine::AgainstFindings& findings, const std::string& file,
                  std::ostream& out, std::ostream& err) {
  // FileUnreadable is let through: the comparison had begun, so the heading and the pieces judged
  // up to then are still shown before the error.
  if (findings.halt != engine::AgainstHalt::None &&
      findings.halt != engine::AgainstHalt::FileUnreadable) {
    err << "vellisk: " << DisplayText(file) << ": " << HaltText(findings) << "\n";
    return;
  }
  out << Fill(Tr("{1} against its pieces"), {DisplayText(file)}) << "\n"
      << "  " << SizesLine(findings.header, findings.pieceCount) << "\n";
  for (const engine::PieceComparisonFinding& piece : findings.pieces) {
    // The loop does not end here: the error follows each piece marked FileUnreadable.
    if (!PrintComparison(piece, out)) {
      err << "vellisk: "
          << Fill(Tr("cannot read {1}: {2}"), {DisplayText(file), DisplayText(findings.failure)})
          << "\n";
    }
  }
}

}  // namespace vellisk::cli
