#pragma once
// A piece set as the split, the restore, `check` and `info` see it: the header
// read from a first piece, and the plan of the pieces the header promises.
// Nothing else derives these rules.
#include <cstdint>
#include <optional>
#include <string>

#include "core/piece_header.h"
#include "core/piece_reader.h"

namespace vellisk {

// Why a first piece gives no header to restore from.
enum class HeaderProblem {
  None,
  ReadFailed,  // reading it failed (the reader's Failure() says why)
  Short,       // it ends inside the header
  BadSizes,    // a negative file size, or pieces that hold no data
};

struct HeaderReading {
  TPieceHeader header;  // meaningful only when `problem` is None
  HeaderBytes bytes{};  // as read, unused bytes included
  HeaderProblem problem = HeaderProblem::None;
  std::int32_t bytesRead = 0;
  std::string failure;  // for ReadFailed: why
  bool Usable() const { return problem == HeaderProblem::None; }
};

// Reads the first BlockSize bytes of a piece as a header and checks its sizes.
HeaderReading ReadPieceHeader(PieceReader& reader);

// What one piece holds and where its data belongs.
struct PieceSpan {
  std::int32_t number = 0;
  std::int64_t headerBytes = 0;  // the header, before the data
  std::int64_t dataBytes = 0;    // file data the piece should hold
  std::int64_t fileOffset = 0;   // where that data goes in the file
  std::int64_t Length() const { return headerBytes + dataBytes; }
  bool operator==(const PieceSpan&) const = default;
};

struct PlannedPiece {
  std::string name;  // its bare file name: "report.000", "report.1000"
  PieceSpan span;
};

// Pieces `first` to `last` of a set, and the part of the file their data
// fills.
struct PieceRun {
  std::int32_t first = 0;
  std::int32_t last = 0;
  std::int64_t fileOffset = 0;
  std::int64_t dataBytes = 0;
  bool operator==(const PieceRun&) const = default;
};

// The pieces of a set whose header is `header`, named after `baseName` (the
// file split, or the first piece found) with its extension replaced.
class PiecePlan {
 public:
  PiecePlan(const TPieceHeader& header, std::string baseName)
      : FHeader(header), FBaseName(std::move(baseName)) {}

  // At least 1; the size divided by the piece size, rounded up.
  std::int64_t Count() const { return PieceCount(FHeader.FileSize, FHeader.PieceSize); }
  // Piece `number`, also one past the last (then it should hold no data).
  PlannedPiece Piece(std::int32_t number) const;
  // Pieces `first` to `last`, as one stretch of the file.
  PieceRun Run(std::int32_t first, std::int32_t last) const;
  // The name its pieces are named after.
  const std::string& BaseName() const { return FBaseName; }
  const TPieceHeader& Header() const { return FHeader; }

 private:
  TPieceHeader FHeader;
  std::string FBaseName;
};

}  // namespace vellisk
