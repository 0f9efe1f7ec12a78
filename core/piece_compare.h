#pragma once
// One piece compared byte for byte with what a split writes for it: the
// header (on the first piece) and then the piece's stretch of the file. The
// split checks each disk it wrote against the bytes it wrote; `check
// --against` a whole set against the file.
#include <cstdint>
#include <span>
#include <string>

#include "core/byte_compare.h"
#include "core/piece_header.h"
#include "core/piece_reader.h"
#include "core/piece_set.h"

namespace vellisk {

struct PieceComparison {
  TCompareResult result = TCompareResult::Same;
  // In the piece file, header included: the first byte that differs, where
  // the shorter of the two ended, or where reading failed.
  std::int64_t offset = 0;
  std::string failure;  // why the piece, or the file, could not be read
  fat::FatReason why;   // the same, for a front end to word
};

// `piece` from its start against `header` and the bytes of `file` that
// `span` places in the piece; `file` is positioned here.
PieceComparison ComparePiece(PieceReader& piece, const PieceSpan& span, const TPieceHeader& header,
                             FilePieceReader& file);
// `piece` from its start against the bytes that were written to it.
PieceComparison ComparePiece(PieceReader& piece, std::span<const std::uint8_t> written);

}  // namespace vellisk
