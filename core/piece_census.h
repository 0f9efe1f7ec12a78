#pragma once
// The pieces a source holds, taken from one listing of it, and for any set
// what is there and which runs of pieces are not. Work and memory follow the
// listing, never the number of pieces a header promises.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/piece_set.h"
#include "core/piece_source.h"

namespace vellisk {

// A stretch of a set: one piece that is there, or a run of pieces that are
// not (then `found` is empty).
struct SetStretch {
  PieceRun pieces;
  std::optional<FoundPiece> found;
};

class PieceCensus {
 public:
  // `listed` as ListPieces gives it; where two entries give the same piece
  // (letter case ignored), the first listed wins, as a restore takes it.
  explicit PieceCensus(std::vector<FoundPiece> listed);

  // The set in order, from piece 0 to its last: each piece that is there, and
  // between them one stretch per run of missing pieces.
  std::vector<SetStretch> Survey(const PiecePlan& plan) const;
  // The run of missing pieces that starts at `number`; nothing when piece
  // `number` is there or lies past the set's end.
  std::optional<PieceRun> MissingFrom(const PiecePlan& plan, std::int32_t number) const;

 private:
  using Pieces = std::map<std::int32_t, FoundPiece>;  // by number
  const Pieces* PiecesOf(const PiecePlan& plan) const;

  std::map<std::string, Pieces> FSets;  // by the first piece's name, lowered
};

// Whether a header cannot describe a set on the disks at hand: it promises
// more pieces than their root directories could ever list, one piece an
// entry. Then the most they could hold; nothing when they can, or when the
// disks may still change (a drive).
std::optional<std::int64_t> NotASetOnTheseDisks(const PiecePlan& plan, PieceSource& source);

}  // namespace vellisk
