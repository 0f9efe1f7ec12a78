// libFuzzer entry point for the PAR2 reader (built with -DVELLISK_FUZZ=ON by clang).
#include "tests/par2/fuzz_one_set.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vellisk::test::FuzzOneSet(data, size);
  return 0;
}
