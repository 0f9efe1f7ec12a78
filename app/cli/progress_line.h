#pragma once
// How far a run has got, on one terminal line that each step rewrites:
// "disk 2/3  1.9/2.9 MB  12.4 MB/s  0:01 left". Disks and bytes that are
// not known yet are left out. Time spent waiting for the user does not count
// towards the rate, and a run that ends within half a second shows nothing.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

namespace vellisk::cli {

class ProgressLine {
 public:
  using Clock = std::function<double()>;  // seconds, never going back
  explicit ProgressLine(std::ostream& out);

  void UseClock(Clock clock) { FClock = std::move(clock); }
  void ExpectDisks(std::int64_t disks) { FDisks = disks; }
  void ExpectBytes(std::int64_t bytes) { FTotalBytes = bytes; }
  // Disk `disk` (1, 2, ...) is the one now being moved.
  void StartDisk(std::int64_t disk);
  // `done` bytes of the current disk's data are moved.
  void Moved(std::int64_t done);
  // `done` of `total` SOURCEs are read, before anything is moved.
  void Scanned(std::int64_t done, std::int64_t total);
  // The user is asked something: the line goes, and the clock stops until
  // Resume.
  void Clear();
  void Resume();

 private:
  std::string Text() const;
  void Draw(const std::string& text);
  bool Due();

  std::ostream& FOut;
  Clock FClock;
  std::int64_t FDisks = 0;
  std::int64_t FTotalBytes = 0;
  std::int64_t FDisk = 0;
  std::int64_t FBytesBefore = 0;  // of the disks before this one
  std::int64_t FDiskDone = 0;
  double FActive = 0;     // seconds spent moving data
  double FLastTick = -1;  // when the clock last ran; < 0 while stopped
  double FLastDraw = -1;
  bool FShown = false;
};

}  // namespace vellisk::cli
