#pragma once
// Every piece that a split of a file writes, compared byte for byte with the
// piece of that name in the SOURCEs.
#include <optional>
#include <string>

#include "transfer/engine/check.h"
#include "transfer/sources/source_list.h"

namespace vellisk::engine {

AgainstFindings CheckAgainst(SourceList& sources, const std::string& file,
                             std::optional<int> sizeIndex, const std::string& codePage);

}  // namespace vellisk::engine
