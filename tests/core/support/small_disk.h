#pragma once
// A small real disk for the faults of a full one: a tmpfs mounted on a fresh
// folder (needs root on Linux; never available on Windows).
#include <string>

#include "tests/core/support/test_files.h"

namespace vellisk::test {

class SmallDisk {
 public:
  explicit SmallDisk(int kibibytes);
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk();

  bool Mounted() const { return FMounted; }
  std::string Root() const { return FFolder.Root(); }
  std::string Path() const { return FFolder.Path(); }

 private:
  TempFolder FFolder;
  bool FMounted = false;
};

}  // namespace vellisk::test

#define VELLISK_REQUIRE_SMALL_DISK(disk) \
  if (!(disk).Mounted()) GTEST_SKIP() << "mounting a small tmpfs is not permitted here"
