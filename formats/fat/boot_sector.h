#pragma once
// The BIOS parameter block of a FAT12 or FAT16 floppy, and where it places the
// FATs, the root directory and the data area. Shared by the reader, the
// writer's volume check and the formatter.
#include <cstdint>
#include <span>
#include <stdexcept>

namespace vellisk::fat {

class FatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Larger than any floppy format (2.88 MB), with room for imaging tools'
// padding; anything bigger is not taken for a floppy.
constexpr std::size_t kMaxImageBytes = 4 * 1024 * 1024;
constexpr std::size_t kBootSectorBytes = 512;
constexpr std::uint32_t kFirstDataCluster = 2;
// The most root entries a floppy or superfloppy format has: 1.44 MB disks
// have 224, 2.88 MB 240, PC-98's 1.25 MB 192, 720 KB 112; LS-120 and ZIP
// disks, and mkfs.fat for any size it does not know as a floppy, use 512.
// A root directory larger than that only makes work for whoever lists it.
constexpr std::uint32_t kMaxRootEntries = 512;

// The fields of the BIOS parameter block that place things on the disk.
struct BootSector {
  std::uint32_t sectorBytes;
  std::uint32_t clusterSectors;
  std::uint32_t reservedSectors;
  std::uint32_t fats;
  std::uint32_t rootEntries;
  std::uint32_t totalSectors;
  std::uint32_t media;
  std::uint32_t fatSectors;
};

// Where the parts of a volume lie in its image, as its boot sector says.
struct VolumeLayout {
  std::uint32_t clusterBytes = 0;
  std::size_t fatOffset = 0;
  std::size_t fatBytes = 0;
  std::size_t rootOffset = 0;
  std::size_t rootBytes = 0;
  std::size_t dataOffset = 0;
  std::uint32_t clusterCount = 0;
  bool fat12 = true;

  std::size_t ClusterOffset(std::uint32_t cluster) const {
    return dataOffset + std::size_t{cluster - kFirstDataCluster} * clusterBytes;
  }
  bool IsDataCluster(std::uint32_t cluster) const {
    return cluster >= kFirstDataCluster && cluster < clusterCount + kFirstDataCluster;
  }
};

// The first kBootSectorBytes of a volume; anything no FAT floppy could carry
// is refused with FatError.
BootSector ParseBootSector(std::span<const std::uint8_t> first);
// Refuses a layout that leaves no data area, that FAT32 would need, or whose
// FAT cannot hold its clusters.
VolumeLayout LayoutOf(const BootSector& boot);

}  // namespace vellisk::fat
