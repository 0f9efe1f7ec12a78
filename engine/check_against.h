#pragma once
// Every piece that a split of a file writes, compared byte for byte with the
// piece of that name in the SOURCEs.
#include <optional>
#include <string>

#include "core/sources/source_list.h"
#include "engine/check.h"

namespace vellisk::engine {

AgainstFindings CheckAgainst(SourceList& sources, const std::string& file,
                             std::optional<int> sizeIndex, const std::string& codePage);

}  // namespace vellisk::engine
