/*
 * Checks a piece against what should have been written to it: either bytes in memory, or the
 * header followed by a stretch of the source file. Both sides are wrapped as byte streams and
 * handed to the stream comparison, whose verdict is then joined with the failure details of the
 * side that could not be read. The wrappers borrow their readers, which must outlive the
 * comparison.
 */
#include "core/piece_compare.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vellisk {
namespace {

// A piece reader as a stream: what it read, then -1 once it has failed.
std::int64_t ReadFrom(PieceReader& reader, void* buffer, std::size_t count) {
  if (reader.Failed()) return -1;
  const auto asked = static_cast<std::int32_t>(
      std::min<std::size_t>(count, std::numeric_limits<std::int32_t>::max()));
  const std::int32_t read = reader.Read(buffer, asked);
  // Bytes that arrived before a failure are still handed on, and the next call returns -1. With no
  // bytes the failure must show at once, as 0 would pass for the end of the stream.
  return read == 0 && reader.Failed() ? -1 : read;
}

// The header's bytes the span holds, then up to `span.dataBytes` of `file`.
class ExpectedPiece {
 public:
  ExpectedPiece(const PieceSpan& span, const TPieceHeader& header, FilePieceReader& file)
      : FHeader(header.ToBytes()),
        FHeaderLeft(span.headerBytes),
        FDataLeft(span.dataBytes),
        FFile(file) {}

  std::int64_t Read(void* buffer, std::size_t count) {
    if (FHeaderLeft > 0) {
      const auto take = static_cast<std::size_t>(std::min<std::int64_t>(FHeaderLeft, count));
      // Copies from the header's tail: with 100 bytes left it starts at BlockSize - 100. This
      // serves both a span that holds only the header's last part and a header taken in several
      // reads.
      std::memcpy(buffer, FHeader.data() + (BlockSize - FHeaderLeft), take);
      FHeaderLeft -= static_cast<std::int64_t>(take);
      return static_cast<std::int64_t>(take);
    }
    // Capped so that file data beyond the span is never taken as expected; at 0 the file is not
    // read at all.
    const auto asked = static_cast<std::size_t>(std::min<std::int64_t>(FDataLeft, count));
    const std::int64_t read = asked == 0 ? 0 : ReadFrom(FFile, buffer, asked);
    if (read > 0) FDataLeft -= read;
    return read;
  }

 private:
  HeaderBytes FHeader;
  std::int64_t FHeaderLeft;
  std::int64_t FDataLeft;
  FilePieceReader& FFile;
};

PieceComparison Compared(const TComparison& compared, PieceReader& piece) {
  PieceComparison result{compared.Result, compared.Offset, {}};
  if (compared.Result == TCompareResult::ActualUnreadable) {
    result.failure = piece.Failure();
    result.why = piece.Reason();
  }
  return result;
}

TByteReader StreamOf(PieceReader& piece) {
  return [&piece](void* buffer, std::size_t count) { return ReadFrom(piece, buffer, count); };
}

}  // namespace

PieceComparison ComparePiece(PieceReader& piece, std::span<const std::uint8_t> written) {
  return Compared(CompareWithBytes(written, StreamOf(piece)), piece);
}

PieceComparison ComparePiece(PieceReader& piece, const PieceSpan& span, const TPieceHeader& header,
                             FilePieceReader& file) {
  // The file is shared and may stand anywhere, so it is placed at the span's data before the first
  // read.
  if (!file.Seek(span.fileOffset)) return {TCompareResult::ExpectedUnreadable, 0, file.Failure()};
  ExpectedPiece expected(span, header, file);
  const TComparison compared = CompareStreams(
      [&expected](void* buffer, std::size_t count) { return expected.Read(buffer, count); },
      StreamOf(piece));
  PieceComparison result = Compared(compared, piece);
  // Compared knows only the piece, so the source file's error text is added here.
  if (compared.Result == TCompareResult::ExpectedUnreadable) result.failure = file.Failure();
  return result;
}

}  // namespace vellisk
