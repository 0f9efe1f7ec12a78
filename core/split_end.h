#pragma once
// What may follow the last piece of a split, given by a front end: the
// recovery disks. They are disks of the set as the pieces are: the split
// counts them when it announces the set, and it finishes once they are
// written.
#include <cstdint>

#include "core/piece_set.h"
#include "core/transfer_port.h"

namespace vellisk {

class SplitEnd {
 public:
  virtual ~SplitEnd() = default;
  // The disks that follow the pieces of `plan`.
  virtual std::int32_t DisksAfter(const PiecePlan& plan) = 0;
  // Once every piece is written: writes those disks and returns how the
  // split ends. A split that ends ocFinished then says so.
  virtual TOutcome AfterLastPiece() = 0;
};

}  // namespace vellisk
