#pragma once
// `vellisk check SOURCE...`: the piece sets that the SOURCEs hold and what
// each still lacks. It only reads.
#include <iosfwd>
#include <string>

#include "transfer/sources/source_list.h"

namespace vellisk::cli {

// True when at least one set was found and every set found is complete.
// Header names are read in `codePage`.
bool CheckSets(SourceList& sources, const std::string& codePage, std::ostream& out);

}  // namespace vellisk::cli
