#pragma once
// The header that a split of a file records, or why it refuses the file. The
// split writes it; `check --against` compares a set on disks with it.
#include <cstdint>
#include <string>

#include "core/piece_header.h"

namespace vellisk {

enum class SplitRefusal {
  None,
  SourceMissing,
  SourceTooLarge,    // the header's sizes are signed 32-bit
  NameUnrecordable,  // see NameRefusal (piece_naming.h)
  NameTooLong,
  NameReserved,
};

struct SplitHeader {
  TPieceHeader header;  // meaningful only when `refusal` is None
  SplitRefusal refusal = SplitRefusal::None;
};

// For the file at `sourcePath`, cut into pieces of `pieceSize` bytes, its
// name recorded in `codePage` (native_text.h).
SplitHeader HeaderForSplit(const std::string& sourcePath, std::int32_t pieceSize,
                           const std::string& codePage);

}  // namespace vellisk
