#include "transfer/parity/parity_split.h"

#include "transfer/parity/parity_disk.h"

namespace vellisk {

TOutcome ParitySplit::Finish(TOutcome split) {
  if (split != ocFinished || !FHeld.FinishedHeld()) return split;
  const par2::SetWriter* writer = FParity.Finished();
  // A finished split wrote every piece as planned; this is only a guard.
  if (!writer) return ocFailed;
  const auto disk = static_cast<std::int32_t>(FParity.PieceCount() + 1);
  return WriteParityDisk(FPort, FInner, MakeParityFiles(*writer, FParity.Stem(), FOneFile), disk);
}

}  // namespace vellisk
