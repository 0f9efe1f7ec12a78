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
  ParitySplit(TransferPort& port, PieceTarget& target)
      : FPort(port), FHeld(port), FInner(target), FParity(target) {}

  TransferPort& Port() { return FHeld; }
  PieceTarget& Target() { return FParity; }
  // The extra disk, when the split wrote every piece; else the split's outcome.
  TOutcome Finish(TOutcome split);

 private:
  TransferPort& FPort;
  ParityPort FHeld;
  PieceTarget& FInner;
  ParityTarget FParity;
};

}  // namespace vellisk
