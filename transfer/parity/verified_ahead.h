#pragma once
// With every disk at hand, the pieces of a set checked against their PAR2
// MD5s before the restore copies them: several pieces read side by side, MD5
// running in SIMD lanes (two groups of them on two threads where the pieces
// are files of their own), so that the copy that follows may stay the
// system's.
// Memory: a chunk per lane of two groups.
#include <set>
#include <string>

#include "transfer/par2/recovery_set.h"
#include "transfer/piece_source.h"

namespace vellisk {

// The places (FoundPiece::place) of the pieces that `source` finds for the
// set and whose bytes match their recorded length and MD5; pieces missing,
// unreadable or damaged are left out, for the checking that rebuilds them.
std::set<std::string> VerifiedAhead(PieceSource& source, const par2::RecoverySet& set);

}  // namespace vellisk
