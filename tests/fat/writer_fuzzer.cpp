// libFuzzer entry point for the writer judged by its own oracle (built with -DVELLISK_FUZZ=ON by
// clang).
#include "tests/fat/fuzz_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vellisk::test::FuzzWriter(data, size);
  return 0;
}
