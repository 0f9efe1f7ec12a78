#pragma once
// What a disk check tells the disk loop of the split or the restore.

namespace vellisk {

constexpr int crProceed = 0;  // transfer this piece
constexpr int crRetry = 1;    // transfer nothing now; ask for the same piece again
constexpr int crAbort = 9;    // end the operation

}  // namespace vellisk
