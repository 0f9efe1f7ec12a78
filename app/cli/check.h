#pragma once
// `vellisk check SOURCE...`: the piece sets that the SOURCEs hold and what
// each still lacks. It only reads.
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/source.h"

namespace vellisk::cli {

// True when at least one set was found and every set found is complete.
// Header names are read in `codePage`.
bool CheckSets(const std::vector<std::unique_ptr<Source>>& sources, const std::string& codePage,
               std::ostream& out);

}  // namespace vellisk::cli
