#include "recovery/parity_verify.h"

#include <algorithm>
#include <set>

#include "core/piece_naming.h"
#include "recovery/piece_verifier.h"

namespace vellisk {
namespace {

void Feed(par2::SetRepair& repair, PieceSource& source, const par2::FileEntry& file,
          const FoundPiece& found) {
  repair.Check(file.name, ReadWhole(source, found, file.digests.length + 1).bytes);
}

}  // namespace

SetVerdict VerifySet(PieceSource& source, const ParityData& data) {
  // The good pieces are found first; the rest is read again, for the
  // verdict on each.
  const std::set<std::string> verified = VerifiedPlaces(source, *data.set);
  par2::SetRepair repair(*data.set);
  SetVerdict verdict;
  std::vector<std::pair<const par2::FileEntry*, FoundPiece>> good;
  for (const par2::FileEntry& file : data.set->files) {
    PieceVerdict piece{file.name};
    const auto found = source.FindPiece(file.name);
    if (found) piece.place = found->place;
    if (found && verified.contains(found->place)) {
      good.emplace_back(&file, *found);
      piece.state = par2::PieceState::Verified;
    } else {
      if (found) {
        Feed(repair, source, file, *found);
      } else {
        repair.MarkMissing(file.name);
      }
      piece.state = repair.StateOf(file.name);
    }
    verdict.pieces.push_back(std::move(piece));
  }
  std::stable_sort(verdict.pieces.begin(), verdict.pieces.end(), [](const auto& a, const auto& b) {
    return PieceNumberOf(a.name).value_or(-1) < PieceNumberOf(b.name).value_or(-1);
  });
  const bool allVerified =
      std::all_of(verdict.pieces.begin(), verdict.pieces.end(),
                  [](const auto& p) { return p.state == par2::PieceState::Verified; });
  if (allVerified) return verdict;
  // Whether a rebuild would work takes every good piece's bytes too.
  for (const auto& [file, found] : good) Feed(repair, source, *file, found);
  verdict.lost = repair.Lost();
  // Rebuilding here only answers whether it would work; nothing is written.
  const par2::RebuildOutcome outcome = repair.Rebuild();
  verdict.repair = outcome.kind;
  verdict.recoverable = outcome.recoverable;
  return verdict;
}

}  // namespace vellisk
