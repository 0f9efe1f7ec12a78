#pragma once
// Pieces checked against their PAR2 MD5s where they lie in one open file (a
// restored file: the first piece's header is given, as read from its disk),
// one after the other through the one handle given (a file being written
// may be opened only once).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/files/file_io.h"
#include "recovery/par2/file_hasher.h"

namespace vellisk {

struct PieceInPlace {
  std::int64_t offset = 0;  // of its data in the file
  std::int64_t dataBytes = 0;
  par2::ByteView ahead;  // its bytes before the data, not in the file (a header)
  const par2::FileDigests* recorded = nullptr;
};

struct InPlaceMatch {
  std::vector<bool> matched;  // by piece, in the order given
  std::string failure;        // why the file could not be read; then nothing matched
};

// Leaves the file's position anywhere.
InPlaceMatch MatchInPlace(files::FileHandle file, files::FileIo& io,
                          std::span<const PieceInPlace> pieces);

}  // namespace vellisk
