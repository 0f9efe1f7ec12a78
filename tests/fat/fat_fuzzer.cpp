// libFuzzer entry point for the image reader and writer (built with -DVELLISK_FUZZ=ON by clang).
#include "tests/fat/fuzz_one_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vellisk::test::FuzzOneImage(data, size);
  return 0;
}
