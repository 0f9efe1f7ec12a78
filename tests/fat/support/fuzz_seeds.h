#pragma once
// The starting corpus of the image fuzzers, made afresh by mkfs.fat and
// mtools: small sound volumes (a folder, long names, a deleted file), and
// the same disks in FDI, DIM and D88 files. Small, so that a fuzzer's every
// run stays quick; `vellisk_fat_fuzz_seeds DIR` writes them out.
#include <string>
#include <vector>

#include "tests/fat/support/fat_images.h"

namespace vellisk::test {

struct FuzzSeed {
  std::string name;
  Image bytes;
};

std::vector<FuzzSeed> FuzzSeeds();

}  // namespace vellisk::test
