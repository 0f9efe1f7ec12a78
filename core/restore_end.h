#pragma once
// What may follow the last piece of a restore, given by a front end: the
// command line's recovery disk. It may let a piece that no disk holds be left
// out, zeros in its place, and it sees the rebuilt file while that is still
// open, so that it can check the pieces there and mend it.
#include <string>

#include "core/piece_set.h"
#include "core/piece_target.h"
#include "core/transfer_port.h"

namespace vellisk {

// The restored file at the end, and what it was restored from.
struct RestoredFile {
  FileWriter& file;  // open for reading and writing, positioned anywhere
  const std::string& path;
  const PiecePlan& plan;
  const HeaderBytes& header;  // the first piece's header, as read from its disk
};

class RestoreEnd {
 public:
  virtual ~RestoreEnd() = default;
  // Whether the user may be asked to go on without `piece`, when no disk
  // holds it or it cannot be read to its end.
  virtual bool MayLeaveOut(const PlannedPiece& piece) = 0;
  // The user did: zeros stand in for its data, or the rest of it.
  virtual void LeftOut(const PlannedPiece& piece) = 0;
  // Once the file has its length: `outcome` is ocFinished or ocSalvaged
  // (zeros stood in for some bytes). Returns how the restore ends; a file
  // that ends ocFinished is dated as the original, then the restore
  // announces that it finished.
  virtual TOutcome AfterLastPiece(TOutcome outcome, const RestoredFile& restored) = 0;
};

}  // namespace vellisk
