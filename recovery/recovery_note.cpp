/*
 * Maps the outcome of a PAR2 rebuild to the reason reported to the user, with its counts where the
 * kind carries them.
 */
#include "recovery/recovery_note.h"

namespace vellisk {

TUnrebuiltData UnrebuiltBy(const par2::RebuildOutcome& outcome) {
  switch (outcome.kind) {
    case par2::RebuildKind::NoRecoveryData:
      return {urNoRecoveryData};
    case par2::RebuildKind::TooManyLost:
      return {urTooManyLost, false, static_cast<std::int64_t>(outcome.recoverable), outcome.pieces};
    case par2::RebuildKind::Unsolvable:
      return {urUnsolvable, false, 0, outcome.pieces};
    case par2::RebuildKind::SeveralSlices:
      return {urOtherPieces};
    // Any kind without a case lands here, so call this only for failures.
    default:
      return {urRebuiltWrong};
  }
}

}  // namespace vellisk
