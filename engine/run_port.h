#pragma once
// What a procedure tells its front end beside the questions of TransferPort:
// facts that shape how the front end shows the run, not questions.
#include <cstddef>
#include <cstdint>
#include <string>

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
  // Something the user should know that asks nothing: why a disk cannot be
  // used, what the recovery data rebuilt.
  virtual void Note(const std::string& /*text*/) {}
};

// A port for a front end that wants none of these.
RunPort& SilentRun();

}  // namespace vellisk::engine
