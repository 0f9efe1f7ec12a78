#pragma once
// A piece header's facts in words, as `info` and `check` show them.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace vellisk::cli {

// A header's packed time as "YYYY/MM/DD hh:mm:ss", or "(none)".
std::string TimeText(std::int32_t packed);
// "size 1000, time ..., piece size 1457664, 3 pieces".
std::string SizesLine(const TPieceHeader& header, std::int64_t pieces);

}  // namespace vellisk::cli
