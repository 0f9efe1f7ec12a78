#pragma once
// What `check` found in a set's PAR2 data, in words.
#include <iosfwd>

#include "engine/engine.h"

namespace vellisk::cli {

// Where the PAR2 data is and what is wrong with it; nothing when there is none.
void PrintParity(const engine::ParityFindings& parity, std::ostream& out);

// The one line that judges the set.
void PrintSetVerdict(const engine::SetFindings& set, std::ostream& out);

}  // namespace vellisk::cli
