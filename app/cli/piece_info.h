#pragma once
// `vellisk info PIECE`: the header of a first piece, in words.
#include <cstdint>
#include <iosfwd>
#include <string>

#include "transfer/piece_header.h"
#include "transfer/piece_reader.h"

namespace vellisk::cli {

// A header's packed time as "YYYY/MM/DD hh:mm:ss", or "(none)".
std::string TimeText(std::int32_t packed);
// "size 1000, time ..., piece size 1457664, 3 pieces".
std::string SizesLine(const TPieceHeader& header, std::int64_t pieces);

// False (with a reason on `err`) when the file holds no whole header. The
// name is read in `codePage`; control characters, and bytes that are not
// valid there, are shown escaped.
bool PrintPieceInfo(const std::string& piecePath, const std::string& codePage, std::ostream& out,
                    std::ostream& err);
// The same for a piece already open; `place` names it in messages.
bool PrintHeaderInfo(PieceReader& piece, const std::string& place, const std::string& codePage,
                     std::ostream& out, std::ostream& err);

}  // namespace vellisk::cli
