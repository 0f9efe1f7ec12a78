#pragma once
// `vellisk info PIECE`: the header of a first piece, in words.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace vellisk::cli {

// A header's packed time as "YYYY/MM/DD hh:mm:ss", or "(none)".
std::string TimeText(std::int32_t packed);

// False (with a reason on `err`) when the file holds no whole header.
bool PrintPieceInfo(const std::string& piecePath, std::ostream& out, std::ostream& err);

}  // namespace vellisk::cli
