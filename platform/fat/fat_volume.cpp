/*
 * Opens a floppy image as a FAT volume and gathers whole files from it. The constructor works in a
 * fixed order: boot sector, layout, check of the layout against the image, and only then the root
 * directory, which is cut out at offsets that the check has covered. A failure there throws, so no
 * half-opened volume exists. Read, by contrast, reports a broken file in its result and keeps the
 * bytes gathered before the break.
 */
#include "platform/fat/fat_volume.h"

#include <algorithm>

#include "platform/fat/fat_table.h"

namespace vellisk::fat {
namespace {

void Require(bool condition, const char* reason) {
  if (!condition) throw FatError(reason);
}

BootSector ReadBootSector(const std::vector<std::uint8_t>& image) {
  Require(image.size() >= kBootSectorBytes, "too short to hold a boot sector");
  Require(image.size() <= kMaxImageBytes, "larger than any floppy disk");
  return ParseBootSector(image);
}

// The FAT and the root directory must be whole; the data area may be cut
// short, which only breaks the files that lie beyond the cut.
void CheckAgainstImage(const VolumeLayout& layout, const BootSector& boot,
                       const std::vector<std::uint8_t>& image) {
  Require(layout.fatOffset + layout.fatBytes <= image.size(), "the image ends inside its FAT");
  Require(layout.rootOffset + layout.rootBytes <= image.size(),
          "the image ends inside its root directory");
  // In a FAT file system the low byte of the first FAT entry repeats the boot sector's media byte,
  // so a mismatch shows that the layout points at something else.
  Require(image[layout.fatOffset] == boot.media, "its FAT does not start with the media byte");
}

}  // namespace

Volume::Volume(std::vector<std::uint8_t> image) : FImage(std::move(image)) {
  const BootSector boot = ReadBootSector(FImage);
  FLayout = LayoutOf(boot);
  CheckAgainstImage(FLayout, boot, FImage);
  FRoot = ParseDirectory(std::span(FImage).subspan(FLayout.rootOffset, FLayout.rootBytes));
}

// The FAT's size was checked against the cluster count, so the entry of any
// data cluster lies inside it.
std::uint32_t Volume::NextCluster(std::uint32_t cluster) const {
  return FatEntry(std::span(FImage).subspan(FLayout.fatOffset, FLayout.fatBytes), FLayout.fat12,
                  cluster);
}

FileData Volume::Read(const DirEntry& entry) const {
  FileData data;
  std::size_t remaining = entry.size;
  // The size comes from the disk and may be nonsense; capping it at the image's length keeps a
  // damaged entry from reserving far too much.
  data.bytes.reserve(std::min(remaining, FImage.size()));
  std::vector<bool> visited(FLayout.clusterCount + kFirstDataCluster);
  std::uint32_t cluster = entry.firstCluster;
  // An empty file skips the loop, so its first cluster number is never judged.
  while (remaining > 0) {
    if (!FLayout.IsDataCluster(cluster)) {
      data.damage = cluster >= kFirstDataCluster
                        ? "its cluster chain points past the end of the disk"
                        : "its cluster chain is broken";
      break;
    }
    // Without this a chain such as 5, 6, 5 would repeat the same data until the size was reached.
    if (visited[cluster]) {
      data.damage = "its cluster chain runs in a loop";
      break;
    }
    visited[cluster] = true;
    const std::size_t offset = FLayout.ClusterOffset(cluster);
    const std::size_t wanted = std::min<std::size_t>(remaining, FLayout.clusterBytes);
    // With 1024-byte clusters and 1500 bytes to read, the second cluster wants 476; if the image
    // ends 100 bytes into it, those 100 are kept and the file is reported damaged at 1124 bytes.
    const std::size_t present =
        offset < FImage.size() ? std::min(wanted, FImage.size() - offset) : 0;
    if (present > 0) {
      const auto from = FImage.begin() + static_cast<std::ptrdiff_t>(offset);
      data.bytes.insert(data.bytes.end(), from, from + static_cast<std::ptrdiff_t>(present));
    }
    if (present < wanted) {
      data.damage = "the image ends inside it";
      break;
    }
    remaining -= wanted;
    if (remaining == 0) break;
    const std::uint32_t next = NextCluster(cluster);
    if (EndsChain(FLayout.fat12, next)) {
      data.damage = "its cluster chain ends before its size";
      break;
    }
    cluster = next;
  }
  return data;
}

}  // namespace vellisk::fat
