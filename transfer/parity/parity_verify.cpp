/*
 * Runs each piece of the set through one SetRepair, then collects the states, the lost pieces and
 * the outcome of a trial rebuild.
 */
#include "transfer/parity/parity_verify.h"

#include <algorithm>

#include "transfer/piece_naming.h"

namespace vellisk {

SetVerdict VerifySet(PieceSource& source, const ParityData& data) {
  par2::SetRepair repair(*data.set);
  SetVerdict verdict;
  for (const par2::FileEntry& file : data.set->files) {
    PieceVerdict piece{file.name};
    if (const auto found = source.FindPiece(file.name)) {
      piece.place = found->place;
      // The one byte beyond the recorded length lets a file that is too long show as such.
      const PieceBytes read = ReadWhole(source, *found, file.digests.length + 1);
      repair.Begin(file.name);
      repair.Update(read.bytes);
      repair.End();
    } else {
      repair.MarkMissing(file.name);
    }
    piece.state = repair.StateOf(file.name);
    verdict.pieces.push_back(std::move(piece));
  }
  // The set is ordered by File ID, so the pieces are sorted by number here; names without one
  // count as -1 and come first.
  std::stable_sort(verdict.pieces.begin(), verdict.pieces.end(), [](const auto& a, const auto& b) {
    return PieceNumberOf(a.name).value_or(-1) < PieceNumberOf(b.name).value_or(-1);
  });
  // Has to come before Rebuild, which marks a rebuilt piece as verified.
  verdict.lost = repair.Lost();
  // Rebuilding here only answers whether it would work; nothing is written.
  const par2::RebuildOutcome outcome = repair.Rebuild();
  verdict.repair = outcome.kind;
  verdict.recoverable = outcome.recoverable;
  return verdict;
}

}  // namespace vellisk
