#pragma once
// A split with PAR2 recovery data: the pieces go to `target` through a
// hashing target, exactly as without it, and after the last piece one more
// disk takes the index and the recovery file. Use Port() and Target() for the
// split, then hand its outcome to Finish().
#include "transfer/parity/parity_port.h"
#include "transfer/parity/parity_target.h"
#include "transfer/transfer_port.h"

namespace vellisk {

class ParitySplit {
 public:
  // `oneFile`: the PAR2 data as one file, for a target that makes a disk of
  // each file it creates (new images).
  ParitySplit(TransferPort& port, PieceTarget& target, bool oneFile = false)
      : FPort(port), FHeld(port), FInner(target), FParity(target), FOneFile(oneFile) {}

  TransferPort& Port() { return FHeld; }
  PieceTarget& Target() { return FParity; }
  // The extra disk, when the split wrote every piece; else the split's outcome.
  TOutcome Finish(TOutcome split);

 private:
  TransferPort& FPort;
  ParityPort FHeld;
  PieceTarget& FInner;
  ParityTarget FParity;
  bool FOneFile;
};

}  // namespace vellisk
