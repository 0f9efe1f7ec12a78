#pragma once
// `vellisk info PIECE`: the header of a first piece, in words.
#include <iosfwd>
#include <string>

namespace vellisk::cli {

// False (with a reason on `err`) when the file holds no whole header.
bool PrintPieceInfo(const std::string& piecePath, std::ostream& out, std::ostream& err);

}  // namespace vellisk::cli
