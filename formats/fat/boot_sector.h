#pragma once
// The BIOS parameter block of a FAT12 or FAT16 floppy, and where it places the
// FATs, the root directory and the data area. Shared by the reader, the
// writer's volume check and the formatter.
#include <cstdint>
#include <span>
#include <stdexcept>

#include "formats/fat/fat_fault.h"

namespace vellisk::fat {

// Larger than any floppy format (2.88 MB), with room for imaging tools'
// padding; anything bigger is not taken for a floppy.
constexpr std::size_t kMaxImageBytes = 4 * 1024 * 1024;
constexpr std::size_t kBootSectorBytes = 512;
constexpr std::uint32_t kFirstDataCluster = 2;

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
