#include "tests/fat/fuzz_one_image.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "platform/fat/disk_images.h"
#include "platform/fat/fat_volume.h"
#include "platform/fat/fat_writer.h"

namespace vellisk::test {
namespace {

constexpr std::string_view kAddedName = "an added piece.000";
constexpr std::size_t kAddedBytes = 3000;

void Require(bool promise) {
  if (!promise) std::abort();
}

void ReadEveryFile(const std::vector<std::uint8_t>& sectors) {
  try {
    const fat::Volume volume(sectors);
    for (const fat::DirEntry& entry : volume.Root()) {
      const fat::FileData read = volume.Read(entry);
      Require(read.bytes.size() <= entry.size && read.bytes.size() <= sectors.size());
      Require(read.Whole() == (read.bytes.size() == entry.size));
    }
  } catch (const fat::FatError&) {
  }
}

std::vector<std::uint8_t> AddedBytes() {
  std::vector<std::uint8_t> bytes(kAddedBytes);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
  return bytes;
}

// Whatever the writer accepts, it leaves sound and holding the new file.
bool AddAFile(const std::vector<std::uint8_t>& sectors) {
  fat::MemoryDevice device(sectors);
  try {
    fat::VolumeWriter writer(device, fat::AsciiEncoder);
    writer.Create(kAddedName, 0);
    writer.Write(AddedBytes());
    writer.Finish();
  } catch (const fat::FatError&) {
    return false;
  }
  fat::MemoryDevice after(device.Bytes());
  try {
    fat::ReadCheckedVolume(after);
  } catch (const fat::FatError&) {
    std::abort();
  }
  const fat::Volume volume(device.Bytes());
  const auto added = std::find_if(volume.Root().begin(), volume.Root().end(),
                                  [](const fat::DirEntry& e) { return e.longName == kAddedName; });
  Require(added != volume.Root().end());
  const fat::FileData read = volume.Read(*added);
  Require(read.Whole() && read.bytes == AddedBytes());
  return true;
}

}  // namespace

// A violated promise aborts, so that the fuzzer records the input.
std::size_t FuzzOneImage(const std::uint8_t* data, std::size_t size) {
  std::vector<fat::DiskImage> disks;
  try {
    disks = fat::DisksIn(std::span(data, size));
  } catch (const fat::FatError&) {
    return 0;
  }
  Require(!disks.empty());
  std::size_t written = 0;
  for (const fat::DiskImage& disk : disks) {
    ReadEveryFile(disk.sectors);
    written += AddAFile(disk.sectors) ? 1 : 0;
  }
  return written;
}

}  // namespace vellisk::test
