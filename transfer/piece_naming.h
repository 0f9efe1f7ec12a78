#pragma once
// Where piece k of a set lives, and which restored names are safe to create.
#include <cstdint>
#include <optional>
#include <string>

namespace vellisk {

// ".000", ".001", ..., ".999", ".1000", ...
std::string PieceExtension(std::int32_t number);
// The drive root followed by the name, its extension replaced by the number.
std::string PiecePath(const std::string& driveRoot, const std::string& fileName,
                      std::int32_t number);

// The bare name that a restore creates from a header's name bytes, or nothing
// when it could name something other than one plain file in the chosen
// folder: empty, "." or "..", a control or NUL character, a character Windows
// forbids, a trailing dot or space (which Windows drops), or a device name.
std::optional<std::string> RestoredName(const std::string& headerName);

}  // namespace vellisk
