#pragma once
// A split with PAR2 recovery data: the pieces go to `target` exactly as
// without it, and after the last piece the recovery disks (RecoveryLayout)
// take the index and the recovery files, whose checksums are taken from the file split, read once
// more after the copy. A file written to during the split
// (its size or time of last write changed) gets no recovery data: the run
// fails, as for a file that grew. Hand Target() and the split end to the
// split.
#include <string>

#include "core/split_end.h"
#include "core/transfer_port.h"
#include "recovery/parity_target.h"
#include "recovery/recovery_layout.h"

namespace vellisk {

// A blank 1.44M disk: 2847 sectors of 512 bytes, a cluster each.
inline constexpr DiskRoom kRoomOf144M = {1457664, 512};

class ParitySplit : public SplitEnd {
 public:
  // `sourcePath`: the file the split reads. `oneFile`: one file per recovery
  // disk, for a target that makes a disk of each file it creates (new
  // images). `recoveryCount`: how many recovery slices, each on its own disk.
  // `room`: that of a blank disk of the kind the pieces are made for.
  ParitySplit(TransferPort& port, PieceTarget& target, std::string sourcePath, bool oneFile = false,
              std::uint32_t recoveryCount = 1, DiskRoom room = kRoomOf144M)
      : FPort(port),
        FInner(target),
        FParity(target, std::move(sourcePath), recoveryCount),
        FOneFile(oneFile),
        FRecoveryCount(recoveryCount),
        FRoom(room) {}

  // The recovery disks of the plan made; once it is.
  RecoveryLayout Layout() const {
    return PlanRecoveryDisks(FParity.Pieces(), FRecoveryCount, FRoom, FOneFile);
  }

  PieceTarget& Target() { return FParity; }
  std::int32_t DisksAfter(const PiecePlan& plan) override;
  // The recovery disks, once the split wrote every piece.
  TOutcome AfterLastPiece() override;

 private:
  TOutcome Failed(TPrompt prompt, const std::string& reason);

  TransferPort& FPort;
  PieceTarget& FInner;
  ParityTarget FParity;
  bool FOneFile;
  std::uint32_t FRecoveryCount;
  DiskRoom FRoom;
};

}  // namespace vellisk
