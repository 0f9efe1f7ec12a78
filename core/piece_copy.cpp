/*
 * Moves a piece's data from a reader to a writer, in moves of whole blocks through one buffer that
 * the copier owns. Copy repeats Move until a read comes back short, a move fails or the limit is
 * reached, and adds each move's bytes to a running total. Move hands the work to FileMove when
 * both ends are open files, and otherwise goes through Read and Write.
 */
#include "core/piece_copy.h"

#include <algorithm>

#include "core/piece_header.h"

namespace vellisk {
// Braces evaluate left to right, so the English text is made before `why` is moved from.
CopyResult CopyFailed(CopyStatus status, std::int64_t bytes, fat::FatReason why) {
  return {status, bytes, true, fat::EnglishOf(why), std::move(why)};
}

namespace {

CopyResult Failed(CopyStatus status, std::int64_t bytes, std::string why) {
  return CopyFailed(status, bytes, {.detail = std::move(why)});
}

CopyResult ReadFailed(const PieceReader& in, std::int64_t bytes) {
  CopyResult failed = CopyFailed(CopyStatus::ReadFailed, bytes, in.Reason());
  failed.unrebuilt = in.Unrebuilt();
  return failed;
}

}  // namespace

// `moveBytes` must hold at least one block: Copy divides it by BlockSize, and a quotient of 0
// would ask for nothing and never advance.
PieceCopier::PieceCopier(std::int32_t moveBytes)
    : FMoveBytes(moveBytes), FBuffer(std::make_unique<std::uint8_t[]>(moveBytes)) {}

// A piece ends only at a block boundary, as it does when every move is one
// block, so the size of a move never changes where a piece ends. A limit
// inside a block (the restore's file size) ends the move there.
CopyResult PieceCopier::Copy(PieceReader& in, PieceWriter& out, std::int64_t limit,
                             const std::function<void(std::int64_t)>& progress) {
  CopyResult total;
  while (!total.ended && total.bytes < limit) {
    const std::int64_t left = limit - total.bytes;
    const std::int64_t blocks =
        std::min<std::int64_t>(FMoveBytes / BlockSize, (left + BlockSize - 1) / BlockSize);
    // The block count is rounded up, then cut to the limit: with 1500 bytes left, 2 blocks make
    // 2048 and 1500 are asked.
    const auto asked = static_cast<std::int32_t>(std::min(blocks * BlockSize, left));
    CopyResult moved = Move(in, out, asked);
    // Added before the status is tested, so a failed copy also reports the bytes of the moves
    // before it.
    moved.bytes += total.bytes;
    if (!moved.Done()) return moved;
    total = moved;
    progress(total.bytes);
  }
  return total;
}

CopyResult PieceCopier::Move(PieceReader& in, PieceWriter& out, std::int32_t count) {
  if (in.File() >= 0 && out.File() >= 0) {
    const files::TMoveResult moved =
        files::FileMove(in.Io(), in.File(), out.File(), FBuffer.get(), count);
    if (moved.read < 0) return Failed(CopyStatus::ReadFailed, 0, files::LastErrorText());
    if (!moved.written) return Failed(CopyStatus::WriteFailed, moved.read, files::LastErrorText());
    return {CopyStatus::Done, moved.read, moved.read < count, {}};
  }
  // A writer may lend its own memory, so the data is read straight to where it will stay; null
  // means the copier's buffer serves instead.
  std::uint8_t* into = out.Room(count);
  if (!into) into = FBuffer.get();
  const std::int32_t read = in.Read(into, count);
  // Bytes that arrived before a read failed are still written, and a failed write is reported
  // ahead of the failed read.
  if (read > 0 && !out.Write(into, read)) {
    return CopyFailed(CopyStatus::WriteFailed, read, out.Reason());
  }
  if (in.Failed()) return ReadFailed(in, read);
  return {CopyStatus::Done, read, read < count, {}};
}

CopyResult PieceCopier::Skip(PieceReader& in, std::int32_t count) {
  const std::int32_t read = in.Read(FBuffer.get(), std::min(count, FMoveBytes));
  if (in.Failed()) return ReadFailed(in, read);
  return {CopyStatus::Done, read, read < count, {}};
}

}  // namespace vellisk
