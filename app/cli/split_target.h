#pragma once
// Where `vellisk split` writes its pieces: a folder (a mounted disk), the FAT
// volume of an image file or a floppy drive, or new blank images (--images).
#include <iosfwd>
#include <memory>

#include "app/cli/command_line.h"
#include "transfer/parity/recovery_layout.h"
#include "transfer/piece_target.h"
#include "transfer/targets/restorer_target.h"

namespace vellisk::cli {

struct SplitTarget {
  // Nothing for a folder: the split's own drive target serves it.
  std::unique_ptr<PieceTarget> target;
  // Where the restorer goes beside disk 1's piece, when not through `target`.
  RestorerTarget::Beside besideFirstPiece;
  int sizeIndex = 0;
  bool disksAtHand = false;  // no disk is asked for
  int refusal = 0;           // an exit status when the split must not begin
  // A blank disk of the kind chosen, or, for a folder or a drive, of the kind
  // the piece size fills: where the recovery disks are planned to go.
  DiskRoom room;
};

// Says on `err` why a split must not begin, and why a disk cannot be used.
SplitTarget ChooseSplitTarget(const Command& command, std::ostream& err);

}  // namespace vellisk::cli
