#include "engine/describe.h"

#include <algorithm>

#include "core/piece_set.h"
#include "core/sources/open_source.h"
#include "engine/folders.h"
#include "platform/files/files.h"
#include "platform/files/native_text.h"

namespace vellisk::engine {
namespace {

// A file whose content is a disk (or several), as far as its first bytes
// tell; a piece file starts with its header, never a boot sector.
bool LooksLikeMedium(const std::string& path) {
  const files::PathKind kind = files::KindOfPath(path);
  if (kind == files::PathKind::Device) return true;
  return kind == files::PathKind::File && OpenImageSource(path, "ASCII").source != nullptr;
}

// The restore reads any header it is given; `info` is where one asks whether
// a file is a piece at all. The length byte cannot point past the 255-byte
// field, but a split never records an empty name.
std::optional<NotAPiece> NotAPieceBecause(const TPieceHeader& header) {
  if (header.Mark != kHeaderMark) return NotAPiece::Mark;
  if (header.FileName.empty()) return NotAPiece::EmptyName;
  if (header.FileSize < 0) return NotAPiece::NegativeSize;
  if (header.PieceSize <= 0) return NotAPiece::PieceSizeNotPositive;
  return std::nullopt;
}

HeaderDescription DescribeHeader(PieceReader& piece, const std::string& place,
                                 const std::string& codePage) {
  HeaderDescription described{.place = place};
  const HeaderReading reading = ReadPieceHeader(piece);
  described.header = reading.header;
  if (reading.problem == HeaderProblem::ReadFailed) {
    described.state = HeaderState::ReadFailed;
    described.failure = reading.failure;
  } else if (reading.problem == HeaderProblem::Short) {
    described.state = HeaderState::Short;
  } else if (const auto why = NotAPieceBecause(reading.header)) {
    described.state = HeaderState::NotAPiece;
    described.notAPiece = *why;
  }
  if (reading.header.SizesMakeSense()) {
    described.pieceCount = PiecePlan(reading.header, {}).Count();
  }
  described.nameValid = files::NativeFromHeaderName(reading.header.FileName, codePage).has_value();
  return described;
}

Description DescribeMedium(const std::string& path, const std::string& codePage) {
  Description description{.medium = true};
  const SourceOpening opening = OpenSource(path, codePage);
  if (!opening.source) {
    description.mediumUnreadable = true;
    description.mediumFailure = opening.failure;
    return description;
  }
  for (const FoundPiece& piece : FirstPieces(*opening.source)) {
    const auto reader = opening.source->Open(piece, {});
    if (!reader) {
      description.headers.push_back({.place = piece.place, .state = HeaderState::Unopenable});
      continue;
    }
    description.headers.push_back(DescribeHeader(*reader, piece.place, codePage));
  }
  return description;
}

HeaderDescription DescribePieceFile(const std::string& path, const std::string& codePage) {
  const auto piece = FilePieceReader::Open(path);
  if (piece) return DescribeHeader(*piece, path, codePage);
  HeaderDescription described{.place = path, .state = HeaderState::Unopenable};
  described.placeIsFolder = IsFolder(path);
  if (!described.placeIsFolder) described.failure = files::LastErrorText();
  return described;
}

}  // namespace

bool Description::Whole() const {
  if (mediumUnreadable || headers.empty()) return false;
  return std::all_of(headers.begin(), headers.end(),
                     [](const HeaderDescription& h) { return h.state == HeaderState::Whole; });
}

Description Describe(const std::string& path, const std::string& codePage) {
  if (LooksLikeMedium(path)) return DescribeMedium(path, codePage);
  return {.headers = {DescribePieceFile(path, codePage)}};
}

}  // namespace vellisk::engine
