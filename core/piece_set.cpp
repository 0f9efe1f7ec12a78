/*
 * Reads a set's header from its first piece and works out where the data of each piece belongs.
 * The plan relies on sizes that make sense, so a header read from disk needs its `problem` looked
 * at before a PiecePlan is built on it.
 */
#include "core/piece_set.h"

#include <algorithm>

#include "core/piece_naming.h"

namespace vellisk {

HeaderReading ReadPieceHeader(PieceReader& reader) {
  HeaderReading reading;
  reading.bytesRead = reader.Read(reading.bytes.data(), BlockSize);
  reading.header = TPieceHeader::FromBytes(reading.bytes);
  // Asked before the length, because a failed read is usually short as well and would pass for a
  // piece that merely ends early.
  if (reader.Failed()) {
    reading.problem = HeaderProblem::ReadFailed;
    reading.failure = reader.Failure();
  } else if (reading.bytesRead < BlockSize) {
    reading.problem = HeaderProblem::Short;
  } else if (!reading.header.SizesMakeSense()) {
    reading.problem = HeaderProblem::BadSizes;
  }
  return reading;
}

PlannedPiece PiecePlan::Piece(std::int32_t number) const {
  // Multiplied in 64 bits, as the offset one past the last piece can exceed 2^31. For 2,500,000
  // bytes in pieces of 1,443,840, piece 1 holds 1,056,160; piece 2 would start at 2,887,680, so it
  // holds 0 and its offset is cut to 2,500,000.
  const std::int64_t offset = std::int64_t{number} * FHeader.PieceSize;
  const std::int64_t left = std::max<std::int64_t>(0, FHeader.FileSize - offset);
  return {PiecePath("", FBaseName, number),
          {.number = number,
           .headerBytes = number == 0 ? BlockSize : 0,
           .dataBytes = std::min<std::int64_t>(FHeader.PieceSize, left),
           .fileOffset = std::min<std::int64_t>(offset, FHeader.FileSize)}};
}

PieceRun PiecePlan::Run(std::int32_t first, std::int32_t last) const {
  const PieceSpan from = Piece(first).span;
  const PieceSpan to = Piece(last).span;
  return {first, last, from.fileOffset, to.fileOffset + to.dataBytes - from.fileOffset};
}

}  // namespace vellisk
