#pragma once
// `vellisk info` of a floppy image or drive: the header of each first piece
// on it.
#include <iosfwd>
#include <optional>
#include <string>

namespace vellisk::cli {

// Nothing when `path` is no image file or drive (it is then a piece file);
// otherwise whether every first piece on it has a whole header. An image
// that holds no first piece, or cannot be read, says so on `err`.
std::optional<bool> PrintMediumInfo(const std::string& path, const std::string& codePage,
                                    std::ostream& out, std::ostream& err);

}  // namespace vellisk::cli
