// Writes the fuzzers' starting corpus into a folder:
//   vellisk_fat_fuzz_seeds corpus/ && vellisk_writer_fuzzer corpus/
#include <cstdio>

#include "tests/fat/support/fuzz_seeds.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  for (const vellisk::test::FuzzSeed& seed : vellisk::test::FuzzSeeds()) {
    vellisk::test::SaveImage(std::string(argv[1]) + "/" + seed.name, seed.bytes);
  }
  return 0;
}
