/*
 * Judges every piece that a split of one file would write against the piece of the same name in
 * the SOURCEs, and prints a line for each. CheckAgainst settles the piece size first, since the
 * header and the plan both follow from it, then opens the file and hands each planned piece to
 * CheckPiece. One FilePieceReader serves the whole run and supplies the bytes to expect, so its
 * failure ends the check, while a missing or different piece only makes the result false. The
 * piece lines go to `out`; refusals and read failures of the file go to `err`.
 */
#include "app/cli/check_against.h"

#include <ostream>

#include "app/cli/display_text.h"
#include "app/cli/folders.h"
#include "app/cli/language.h"
#include "app/cli/piece_info.h"
#include "platform/files/path_text.h"
#include "transfer/piece_compare.h"
#include "transfer/piece_naming.h"
#include "transfer/split_header.h"

namespace vellisk::cli {
namespace {

using files::DisplayText;

std::string RefusalText(SplitRefusal refusal, const std::string& file) {
  switch (refusal) {
    case SplitRefusal::SourceMissing:
      // NotAFile may have a closer reason for this path; the plain words are the fallback.
      return NotAFile(file).value_or(Tr("no such file"));
    case SplitRefusal::SourceTooLarge:
      return Tr("2 GiB or more, which no piece set holds");
    default:
      return Tr("a name that a piece header cannot record");
  }
}

// The piece size the set was written with, as its first piece records it.
std::optional<std::int32_t> RecordedPieceSize(SourceList& sources, const std::string& firstName) {
  // Every step that fails gives nothing, so a missing, unopenable or unusable first piece leads
  // PieceSizeFor to its default.
  const auto first = sources.FindPiece(firstName);
  if (!first) return std::nullopt;
  const auto reader = sources.Open(*first, PieceSpan{.headerBytes = BlockSize});
  if (!reader) return std::nullopt;
  const HeaderReading reading = ReadPieceHeader(*reader);
  if (!reading.Usable()) return std::nullopt;
  return reading.header.PieceSize;
}

std::int32_t PieceSizeFor(SourceList& sources, const std::string& bareName,
                          std::optional<int> sizeIndex) {
  // A given index settles it: one that PieceSizeForIndex does not know gives the first listed
  // size, not the recorded one.
  if (sizeIndex) return PieceSizeForIndex(*sizeIndex).value_or(kPieceSizes[0].bytes);
  return RecordedPieceSize(sources, PiecePath("", bareName, 0)).value_or(kPieceSizes[0].bytes);
}

// "matches", "differs at byte N", "short (N of M bytes)", ...
std::string Verdict(const PieceComparison& compared, const PieceSpan& span) {
  const std::string expected = std::to_string(span.Length());
  switch (compared.result) {
    case TCompareResult::Same:
      return Tr("matches");
    case TCompareResult::Differs:
      return Fill(Tr("differs at byte {1}"), {std::to_string(compared.offset)});
    case TCompareResult::Short:
      // Here the offset is where the piece ended, so 400 bytes found of a planned 1000 read as
      // "short (400 of 1000 bytes)".
      return Fill(Tr("short ({1} of {2} bytes)"), {std::to_string(compared.offset), expected});
    case TCompareResult::Long:
      return Fill(Tr("long (more than {1} bytes)"), {expected});
    default:
      return Fill(Tr("unreadable after byte {1} ({2})"),
                  {std::to_string(compared.offset), DisplayText(compared.failure)});
  }
}

// One line per piece; false when it is not there as the split writes it.
// Nothing when FILE itself fails to read.
std::optional<bool> CheckPiece(SourceList& sources, const PlannedPiece& planned,
                               const TPieceHeader& header, FilePieceReader& file,
                               std::ostream& out) {
  out << "  " << DisplayText(planned.name) << "  ";
  const auto found = sources.FindPiece(planned.name);
  if (!found) {
    out << Tr("missing") << "\n";
    return false;
  }
  const auto reader = sources.Open(*found, planned.span);
  if (!reader) {
    out << Tr("unreadable (it cannot be opened)") << "  " << DisplayText(found->place) << "\n";
    return false;
  }
  const PieceComparison compared = ComparePiece(*reader, planned.span, header, file);
  if (compared.result == TCompareResult::ExpectedUnreadable) {
    // Ends the line begun above and flushes it, so that what the caller then writes to `err` comes
    // after it on a shared terminal.
    out << "\n" << std::flush;
    return std::nullopt;
  }
  out << Verdict(compared, planned.span) << "  " << DisplayText(found->place) << "\n";
  return compared.result == TCompareResult::Same;
}

}  // namespace

bool CheckAgainst(SourceList& sources, const std::string& file, std::optional<int> sizeIndex,
                  const std::string& codePage, std::ostream& out, std::ostream& err) {
  const std::string bareName = files::ExtractFileName(file);
  const std::int32_t pieceSize = PieceSizeFor(sources, bareName, sizeIndex);
  const SplitHeader made = HeaderForSplit(file, pieceSize, codePage);
  if (made.refusal != SplitRefusal::None) {
    err << "vellisk: " << DisplayText(file) << ": " << RefusalText(made.refusal, file) << "\n";
    return false;
  }
  const auto reader = FilePieceReader::Open(file);
  if (!reader) {
    err << "vellisk: " << DisplayText(file) << ": " << files::LastErrorText() << "\n";
    return false;
  }
  const TPieceHeader& header = made.header;
  // Planned from the bare name: pieces are looked up by name in the SOURCEs, so the file's own
  // folder must not be part of it.
  const PiecePlan plan(header, bareName);
  out << Fill(Tr("{1} against its pieces"), {DisplayText(file)}) << "\n"
      << "  " << SizesLine(header, plan.Count()) << "\n";
  bool whole = true;
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    const auto matches = CheckPiece(sources, plan.Piece(k), header, *reader, out);
    if (!matches) {
      err << "vellisk: "
          << Fill(Tr("cannot read {1}: {2}"), {DisplayText(file), DisplayText(reader->Failure())})
          << "\n";
      return false;
    }
    // A piece that fails keeps the result false but does not stop the loop, so later pieces still
    // get their lines.
    whole = *matches && whole;
  }
  return whole;
}

}  // namespace vellisk::cli
