#pragma once
// With every disk at hand, the pieces of a set checked against their PAR2
// MD5s before the restore copies them, each read once for its check when
// it is first asked about.
#include <map>
#include <optional>
#include <set>
#include <string>

#include "core/piece_source.h"
#include "recovery/par2/recovery_set.h"

namespace vellisk {

class PieceVerifier {
 public:
  // Finds the pieces. `source` must outlive this.
  PieceVerifier(PieceSource& source, const par2::RecoverySet& set);

  // Whether the piece found at `place` (FoundPiece::place) matches its
  // recorded length and MD5. False for a piece missing, unreadable or
  // damaged, left to the checking that rebuilds it.
  bool Verified(const std::string& place);
  // The places of every piece that matches.
  std::set<std::string> AllVerified();

 private:
  struct Piece {
    const par2::FileEntry* file = nullptr;
    FoundPiece found;
    std::optional<bool> verified;  // once read
  };

  bool Check(Piece& piece);

  PieceSource& FSource;
  std::map<std::string, Piece> FPieces;  // by place
};

// The places of the pieces that `source` finds for the set and whose bytes
// match their recorded length and MD5.
std::set<std::string> VerifiedPlaces(PieceSource& source, const par2::RecoverySet& set);

}  // namespace vellisk
