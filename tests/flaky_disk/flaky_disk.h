#pragma once
// The flaky disk mounted on a fresh folder for the length of a test: a disk
// whose cache keeps the good bytes while its medium gives a flipped bit or a
// read error on demand. Needs /dev/fuse and root; Skipped() says why not.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "tests/support/temp_folder.h"

namespace vellisk::test {

class FlakyDisk {
 public:
  struct Options {
    bool RefuseDirect = false;  // opens with O_DIRECT fail with EINVAL
    bool Uncached = false;      // no cache at all: every read reaches the medium
  };
  FlakyDisk() : FlakyDisk(Options{}) {}
  explicit FlakyDisk(Options options);
  FlakyDisk(const FlakyDisk&) = delete;
  FlakyDisk& operator=(const FlakyDisk&) = delete;
  // Unmounts and waits for the file system's process, however the test ended.
  ~FlakyDisk();

  // Empty when mounted; otherwise why this machine cannot mount it.
  const std::string& Skipped() const { return FSkipped; }
  std::string Root() const { return FFolder.Root(); }
  std::string operator/(std::string_view name) const { return FFolder / name; }

  // From now on the medium gives the byte at `offset` of `name` with one bit
  // flipped, or fails the reads that cover it; the cache is left as it is.
  void FlipBit(std::string_view name, std::int64_t offset);
  void FailRead(std::string_view name, std::int64_t offset);
  void Heal();
  // Reads of stored files that reached the medium so far.
  long MediumReads() const;

 private:
  void Mount(Options options);
  void Control(const std::string& command) const;

  TempFolder FFolder;
  pid_t FDaemon = -1;
  bool FMounted = false;
  std::string FSkipped;
};

}  // namespace vellisk::test

#define VELLISK_REQUIRE_FLAKY_DISK(disk) \
  if (!(disk).Skipped().empty()) GTEST_SKIP() << (disk).Skipped()
