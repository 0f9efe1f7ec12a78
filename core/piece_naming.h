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
// The number k when the name ends in a piece extension (".000", ".1000", ...).
std::optional<std::int32_t> PieceNumberOf(const std::string& name);

// The bare name that a restore creates from a header's name bytes (written in
// `codePage`, see native_text.h), or nothing when it could name something
// other than one plain file in the chosen folder: empty, "." or "..", a
// control or NUL character, a character Windows forbids, a trailing dot or
// space (which Windows drops), or a device name. Any drive or folder part of
// the header's name is dropped first.
std::optional<std::string> RestoredName(const std::string& headerName, const std::string& codePage);

// Why a split will not record a file's name.
enum class NameRefusal {
  None,
  Unrecordable,  // a character the header or the restore cannot take
  TooLong,       // more than 255 bytes in the header
  Reserved,      // a whole name the restore refuses (CON, "name.", ...)
};

struct RecordedName {
  std::string stored;  // the header's name bytes, when not refused
  NameRefusal refusal = NameRefusal::None;
};

// The header's name for a file's bare name (file-name bytes), accepted only
// when the restore on this system turns it back into the very same name.
RecordedName RecordName(const std::string& bareName, const std::string& codePage);

}  // namespace vellisk
