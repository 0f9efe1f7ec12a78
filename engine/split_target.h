#pragma once
// Where a split writes its pieces, assembled from the request: a folder (a
// mounted disk), the FAT volume of an image file or a floppy drive, or new
// blank images.
#include <memory>

#include "core/piece_target.h"
#include "core/targets/restorer_target.h"
#include "engine/split.h"
#include "recovery/recovery_layout.h"

namespace vellisk::engine {

struct SplitTarget {
  std::unique_ptr<PieceTarget> target;
  // Where the restorer goes beside disk 1's piece, when not through `target`.
  RestorerTarget::Beside besideFirstPiece;
  bool disksAtHand = false;  // no disk is asked for
  // A blank disk of the kind chosen, or, for a folder or a drive, of the
  // kind the piece size fills: where the recovery disks are planned to go.
  DiskRoom room;
};

// Nothing when the split must not begin; `result` then says why. Sets
// `result.sizeIndex` to the piece size chosen.
std::optional<SplitTarget> ChooseSplitTarget(const SplitRequest& request, SplitResult& result);

}  // namespace vellisk::engine
