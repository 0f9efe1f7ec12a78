#pragma once
// `check` for a set with PAR2 data beside it: each piece verified or damaged
// by its MD5, and whether what is lost can be rebuilt.
#include <iosfwd>
#include <optional>

#include "transfer/par2/set_repair.h"
#include "transfer/parity/parity_verify.h"
#include "transfer/piece_set.h"
#include "transfer/piece_source.h"

namespace vellisk::cli {

struct ParityCheck {
  bool found = false;  // the set has PAR2 data
  // found, usable and about the plan's very pieces: the verdict counts
  std::optional<SetVerdict> verdict;
  // What the PAR2 data says of one piece, when it counts.
  std::optional<par2::PieceState> StateOf(const std::string& name) const;
};

// Verifies the pieces against the set's PAR2 data, if any, and says where
// that data is and what is wrong with it.
ParityCheck CheckParity(PieceSource& sources, const PiecePlan& plan, std::ostream& out);

// The one line that judges the set. `lost` counts the pieces found missing
// or not as planned. True when the set is whole.
bool PrintSetVerdict(const ParityCheck& parity, std::int64_t lost, std::ostream& out);

}  // namespace vellisk::cli
