#pragma once
// The one copy that both procedures make: data from a piece reader to a
// writer (the split: source to piece; the restore: piece to the rebuilt
// file), in moves of whole blocks through one buffer.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/piece_reader.h"
#include "core/piece_target.h"

namespace vellisk {

enum class CopyStatus { Done, ReadFailed, WriteFailed };

struct CopyResult {
  CopyStatus status = CopyStatus::Done;
  std::int64_t bytes = 0;    // read in this copy, also when some never arrived
  bool ended = false;        // a read came back short: the reader has ended
  std::string failure;       // why it failed
  fat::FatReason why;        // the same, for a front end to word
  TUnrebuiltData unrebuilt;  // a piece the recovery data could not make whole
  bool Done() const { return status == CopyStatus::Done; }
};

// A copy that failed after `bytes`, and why.
CopyResult CopyFailed(CopyStatus status, std::int64_t bytes, fat::FatReason why);

class PieceCopier {
 public:
  // Each read and write moves at most `moveBytes` (a whole number of blocks).
  explicit PieceCopier(std::int32_t moveBytes);

  // Moves data until a read comes back short or `limit` bytes were read;
  // `progress` hears the bytes so far after every move.
  CopyResult Copy(PieceReader& in, PieceWriter& out, std::int64_t limit,
                  const std::function<void(std::int64_t)>& progress);
  // Reads up to `count` bytes (at most one move) and keeps none of them: the
  // header of a first piece, or what lies past the end of a file.
  CopyResult Skip(PieceReader& in, std::int32_t count);

 private:
  CopyResult Move(PieceReader& in, PieceWriter& out, std::int32_t count);

  const std::int32_t FMoveBytes;
  std::unique_ptr<std::uint8_t[]> FBuffer;
};

}  // namespace vellisk
