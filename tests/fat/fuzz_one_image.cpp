#include "tests/fat/fuzz_one_image.h"

#include <cstdlib>
#include <vector>

#include "platform/fat/fat_file_reader.h"
#include "platform/fat/fat_volume.h"

namespace vellisk::test {
namespace {

// Read in steps of an odd size chosen by the input: the same bytes and the
// same reason as one read of the whole file.
void ReadInSteps(const fat::Volume& volume, const fat::DirEntry& entry, const fat::FileData& whole,
                 std::size_t step) {
  fat::FileReader reader(volume, entry);
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> buffer(step);
  std::size_t read = 0;
  do {
    read = reader.Read(buffer);
    bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read));
  } while (read == step);
  if (bytes != whole.bytes || reader.Damage() != whole.damage) std::abort();
  if (reader.Position() != bytes.size()) std::abort();
}

}  // namespace

// A violated promise aborts, so that the fuzzer records the input.
void FuzzOneImage(const std::uint8_t* data, std::size_t size) {
  try {
    const fat::Volume volume(std::vector<std::uint8_t>(data, data + size));
    for (const fat::DirEntry& entry : volume.Root()) {
      const fat::FileData read = volume.Read(entry);
      if (read.bytes.size() > entry.size || read.bytes.size() > size) std::abort();
      if (read.Whole() != (read.bytes.size() == entry.size)) std::abort();
      ReadInSteps(volume, entry, read, 1 + size % 1000);
    }
  } catch (const fat::FatError&) {
  }
}

}  // namespace vellisk::test
