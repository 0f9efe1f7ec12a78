#pragma once
// `vellisk check SOURCE... --against FILE`: every piece that a split of FILE
// writes, compared byte for byte with the piece of that name in the SOURCEs.
// It only reads.
#include <iosfwd>
#include <optional>
#include <string>

#include "transfer/sources/source_list.h"

namespace vellisk::cli {

// True only when every piece is there and matches. The piece size is the
// size list's entry `sizeIndex` when given, else the one the set's first
// piece records, else the list's first. The name goes in `codePage`.
bool CheckAgainst(SourceList& sources, const std::string& file, std::optional<int> sizeIndex,
                  const std::string& codePage, std::ostream& out, std::ostream& err);

}  // namespace vellisk::cli
