/*
 * Sorts one listing into sets, keyed by the lowered name of the first piece, and answers from
 * those maps what a set has and lacks. Each set's map is ordered by piece number, which lets
 * Survey go through it once and MissingFrom find the next piece by a search.
 */
#include "core/piece_census.h"

#include <algorithm>

#include "core/piece_naming.h"
#include "platform/files/path_text.h"

namespace vellisk {
namespace {

// Pieces of one set share the name of their first piece.
std::string SetKey(const std::string& pieceName) {
  return files::AsciiLowered(PiecePath("", pieceName, 0));
}

}  // namespace

PieceCensus::PieceCensus(std::vector<FoundPiece> listed) {
  for (FoundPiece& piece : listed) {
    const auto number = PieceNumberOf(piece.name);
    if (!number) continue;
    // emplace leaves an entry that already exists untouched, which is what keeps the first of two
    // duplicates.
    FSets[SetKey(piece.name)].emplace(*number, std::move(piece));
  }
}

const PieceCensus::Pieces* PieceCensus::PiecesOf(const PiecePlan& plan) const {
  const auto set = FSets.find(SetKey(plan.BaseName()));
  return set == FSets.end() ? nullptr : &set->second;
}

std::vector<SetStretch> PieceCensus::Survey(const PiecePlan& plan) const {
  std::vector<SetStretch> stretches;
  const Pieces* pieces = PiecesOf(plan);
  const std::int64_t count = plan.Count();
  // 64 bits wide, as is the count, so that one past the highest piece number cannot overflow.
  std::int64_t next = 0;  // the first piece not yet placed
  const auto missingUpTo = [&](std::int64_t end) {
    if (next < end) {
      stretches.push_back(
          {plan.Run(static_cast<std::int32_t>(next), static_cast<std::int32_t>(end - 1)),
           std::nullopt});
    }
  };
  // With 5 pieces planned and 1 and 3 listed, the stretches are 0 missing, 1, 2 missing, 3, 4
  // missing. A set with nothing listed gives one missing run.
  if (pieces != nullptr) {
    for (const auto& [number, found] : *pieces) {
      if (number >= count) break;
      missingUpTo(number);
      stretches.push_back({plan.Run(number, number), found});
      next = std::int64_t{number} + 1;
    }
  }
  missingUpTo(count);
  return stretches;
}

std::optional<PieceRun> PieceCensus::MissingFrom(const PiecePlan& plan, std::int32_t number) const {
  const std::int64_t count = plan.Count();
  if (number < 0 || number >= count) return std::nullopt;
  std::int64_t end = count;
  if (const Pieces* pieces = PiecesOf(plan)) {
    const auto after = pieces->lower_bound(number);
    if (after != pieces->end() && after->first == number) return std::nullopt;
    // The next listed piece may lie past the set's end: from 2 in a set of 5 with 7 listed, the
    // run stays 2 to 4.
    if (after != pieces->end()) end = std::min<std::int64_t>(end, after->first);
  }
  return plan.Run(number, static_cast<std::int32_t>(end - 1));
}

std::optional<std::int64_t> NotASetOnTheseDisks(const PiecePlan& plan, PieceSource& source) {
  const std::optional<std::int64_t> most = source.MostPieces();
  if (!most || plan.Count() <= *most) return std::nullopt;
  return most;
}

}  // namespace vellisk
