#include "tests/fat/fuzz_one_image.h"

#include <cstdlib>
#include <vector>

#include "platform/fat/fat_volume.h"

namespace vellisk::test {

// A violated promise aborts, so that the fuzzer records the input.
void FuzzOneImage(const std::uint8_t* data, std::size_t size) {
  try {
    const fat::Volume volume(std::vector<std::uint8_t>(data, data + size));
    for (const fat::DirEntry& entry : volume.Root()) {
      const fat::FileData read = volume.Read(entry);
      if (read.bytes.size() > entry.size || read.bytes.size() > size) std::abort();
      if (read.Whole() != (read.bytes.size() == entry.size)) std::abort();
    }
  } catch (const fat::FatError&) {
  }
}

}  // namespace vellisk::test
