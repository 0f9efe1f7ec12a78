#pragma once
// What a procedure tells its front end beside the questions of TransferPort:
// facts that shape how the front end shows the run, not questions.
#include <cstddef>
#include <cstdint>
#include <string>

#include "recovery/recovery_note.h"

namespace vellisk::engine {

class RunPort {
 public:
  virtual ~RunPort() = default;
  // Every disk of the run is at hand (new images, several SOURCEs, a file of
  // several disks): a request for a disk needs no one at the drive.
  virtual void DisksAtHand() {}
  // The bytes the whole run reads, once known.
  virtual void RunBytes(std::int64_t /*bytes*/) {}
  // Opening the SOURCEs: `opened` of `total` so far; then done.
  virtual void SourcesOpening(std::size_t /*opened*/, std::size_t /*total*/) {}
  virtual void SourcesOpened() {}
  // What the recovery stage found and did, which asks nothing: the PAR2 data
  // it uses, what it rebuilt.
  virtual void Note(const RecoveryNote& /*note*/) {}
};

// A port for a front end that wants none of these.
RunPort& SilentRun();

}  // namespace vellisk::engine
