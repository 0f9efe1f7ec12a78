/*
 * Compares the pieces in the SOURCEs with those that a split of the given file would write,
 * without writing any. The piece size is settled first, because the header is made from it, and
 * the plan of names and spans follows from that header. Each planned piece is then looked up,
 * opened and compared with the file. Trouble with the file itself halts the check, while trouble
 * with a piece is recorded and the next one is taken.
 */
#include "engine/check_against.h"

#include "core/piece_naming.h"
#include "core/split_header.h"
#include "engine/folders.h"
#include "platform/files/files.h"
#include "platform/files/path_text.h"

namespace vellisk::engine {
namespace {

AgainstHalt HaltOf(SplitRefusal refusal, const std::string& file) {
  switch (refusal) {
    case SplitRefusal::SourceMissing:
      return IsFolder(file) ? AgainstHalt::FileIsFolder : AgainstHalt::FileMissing;
    case SplitRefusal::SourceTooLarge:
      return AgainstHalt::FileTooLarge;
    // The caller has ruled out None, so what is left is reported as a name that the header cannot
    // record.
    default:
      return AgainstHalt::NameUnrecordable;
  }
}

// The piece size the set was written with, as its first piece records it.
std::optional<std::int32_t> RecordedPieceSize(SourceList& sources, const std::string& firstName) {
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
  // A given index settles the size without a look at the set; one that yields no size falls back
  // to the first entry of the list, as does a set whose first piece has no usable header.
  if (sizeIndex) return PieceSizeForIndex(*sizeIndex).value_or(kPieceSizes[0].bytes);
  return RecordedPieceSize(sources, PiecePath("", bareName, 0)).value_or(kPieceSizes[0].bytes);
}

PieceComparisonFinding ComparePlanned(SourceList& sources, const PlannedPiece& planned,
                                      const TPieceHeader& header, FilePieceReader& file) {
  PieceComparisonFinding piece{.name = planned.name, .expected = planned.span.Length()};
  const auto found = sources.FindPiece(planned.name);
  if (!found) {
    piece.match = PieceMatch::Missing;
    return piece;
  }
  piece.place = found->place;
  const auto reader = sources.Open(*found, planned.span);
  if (!reader) {
    piece.match = PieceMatch::Unopenable;
    return piece;
  }
  piece.compared = ComparePiece(*reader, planned.span, header, file);
  // Here the file failed, not the piece, so the finding is changed from Compared; ComparePieces
  // stops on it.
  if (piece.compared.result == TCompareResult::ExpectedUnreadable) {
    piece.match = PieceMatch::FileUnreadable;
  }
  return piece;
}

void ComparePieces(SourceList& sources, const PiecePlan& plan, FilePieceReader& file,
                   AgainstFindings& findings) {
  // Starts true and can only be cleared. A missing or differing piece clears it but the loop goes
  // on, so the report covers the later pieces too.
  findings.whole = true;
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    findings.pieces.push_back(ComparePlanned(sources, plan.Piece(k), findings.header, file));
    const PieceComparisonFinding& piece = findings.pieces.back();
    // The file can no longer serve as the measure, so the piece just added stays the last in the
    // list.
    if (piece.match == PieceMatch::FileUnreadable) {
      findings.halt = AgainstHalt::FileUnreadable;
      findings.failure = file.Failure();
      findings.whole = false;
      return;
    }
    const bool same =
        piece.match == PieceMatch::Compared && piece.compared.result == TCompareResult::Same;
    findings.whole = same && findings.whole;
  }
}

}  // namespace

AgainstFindings CheckAgainst(SourceList& sources, const std::string& file,
                             std::optional<int> sizeIndex, const std::string& codePage) {
  AgainstFindings findings;
  const std::string bareName = files::ExtractFileName(file);
  const std::int32_t pieceSize = PieceSizeFor(sources, bareName, sizeIndex);
  const SplitHeader made = HeaderForSplit(file, pieceSize, codePage);
  if (made.refusal != SplitRefusal::None) {
    findings.halt = HaltOf(made.refusal, file);
    return findings;
  }
  const auto reader = FilePieceReader::Open(file);
  if (!reader) {
    findings.halt = AgainstHalt::FileUnopenable;
    // Taken straight after the failed open, before another system call can replace the error.
    findings.failure = files::LastErrorText();
    return findings;
  }
  findings.header = made.header;
  const PiecePlan plan(findings.header, bareName);
  findings.pieceCount = plan.Count();
  ComparePieces(sources, plan, *reader, findings);
  return findings;
}

}  // namespace vellisk::engine
