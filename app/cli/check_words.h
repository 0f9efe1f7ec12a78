#pragma once
// What `vellisk check` found, in words: one line per piece that is there and
// per run of pieces that are not, and one that judges each set.
#include <iosfwd>
#include <string>

#include "engine/engine.h"

namespace vellisk::cli {

// Every set found, or that none was.
void PrintSets(const engine::CheckReport& report, std::ostream& out);

// Every piece against what a split of `file` writes; why the comparison
// could not begin or go on goes to `err`.
void PrintAgainst(const engine::AgainstFindings& findings, const std::string& file,
                  std::ostream& out, std::ostream& err);

}  // namespace vellisk::cli
