#pragma once
// `check` for a set with PAR2 data beside it: each piece verified, damaged or
// missing by its MD5, and whether the set can be repaired.
#include <iosfwd>

#include "transfer/piece_set.h"
#include "transfer/piece_source.h"

namespace vellisk::cli {

// True when the set has no PAR2 data (nothing is printed then), or when its
// PAR2 data is usable, describes the plan's pieces and every one verified.
bool CheckParity(PieceSource& sources, const PiecePlan& plan, std::ostream& out);

}  // namespace vellisk::cli
