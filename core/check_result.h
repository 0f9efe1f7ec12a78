#pragma once
// What a disk check tells the disk loop of the split or the restore.

namespace vellisk {

enum class TCheckResult {
  crProceed = 0,   // transfer this piece
  crRetry = 1,     // transfer nothing now; ask for the same piece again
  crLeaveOut = 2,  // transfer nothing; zeros take the piece's place, for a later disk to rebuild
  crAbort = 9,     // end the operation
};
using enum TCheckResult;

}  // namespace vellisk
