#include "tests/fat/fuzz_one_image.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "app/cli/display_text.h"
#include "formats/fat/disk_images.h"
#include "formats/fat/fat_file_reader.h"
#include "formats/fat/fat_volume.h"
#include "formats/fat/fat_writer.h"

namespace vellisk::test {
namespace {

constexpr std::string_view kAddedName = "an added piece.000";
constexpr std::size_t kAddedBytes = 3000;

void Require(bool promise) {
  if (!promise) std::abort();
}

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
  Require(bytes == whole.bytes && reader.Damage() == whole.damage);
  Require(reader.Position() == bytes.size());
}

// What a terminal would act on: C0 controls, DEL, and C1 controls in UTF-8.
bool HoldsAControl(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) return true;
    if (c == 0xC2 && i + 1 < text.size() &&
        (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80)
      return true;
  }
  return false;
}

// Whatever bytes a directory holds, its names are shown without a control.
void ShowNames(const fat::DirEntry& entry) {
  Require(!HoldsAControl(files::DisplayText(entry.longName)));
  Require(
      !HoldsAControl(files::DisplayCodePageText(entry.shortBase + "." + entry.shortExt, "CP932")));
}

void ReadEveryFile(const std::vector<std::uint8_t>& sectors) {
  try {
    const fat::Volume volume(sectors);
    std::size_t total = 0;  // no cluster is read for two files
    for (const fat::DirEntry& entry : volume.Root()) {
      const fat::FileData read = volume.Read(entry);
      total += read.bytes.size();
      Require(read.bytes.size() <= entry.size && total <= sectors.size());
      Require(read.Whole() == (read.bytes.size() == entry.size));
      ReadInSteps(volume, entry, read, 1 + sectors.size() % 1000);
      ShowNames(entry);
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
