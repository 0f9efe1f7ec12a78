#pragma once
// What `info` shows as one procedure: the header of a first piece, or of
// each first piece on a floppy image or drive.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/piece_header.h"
#include "core/sources/open_source.h"

namespace vellisk::engine {

enum class HeaderState { Whole, Unopenable, ReadFailed, Short, NotAPiece };

// Why a whole header is no piece's.
enum class NotAPiece { Mark, EmptyName, NegativeSize, PieceSizeNotPositive };

struct HeaderDescription {
  std::string place;  // the piece file, or where on the medium
  HeaderState state = HeaderState::Whole;
  std::string failure;         // ReadFailed; Unopenable of a piece file: the system's
  bool placeIsFolder = false;  // Unopenable: a folder was named
  NotAPiece notAPiece = NotAPiece::Mark;
  TPieceHeader header;                     // Whole, NotAPiece
  std::optional<std::int64_t> pieceCount;  // nothing when the sizes make no set
  bool nameValid = true;                   // the name is text in the code page asked for
};

struct Description {
  bool medium = false;  // an image file or a drive, not a piece file
  bool mediumUnreadable = false;
  SourceFailure mediumFailure;  // why
  // A medium: each first piece on it (none: it holds no first piece); a
  // piece file: its own header.
  std::vector<HeaderDescription> headers;
  bool Whole() const;
};

Description Describe(const std::string& path, const std::string& codePage);

}  // namespace vellisk::engine
