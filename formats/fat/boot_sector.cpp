/*
 * Reads the layout fields of a FAT boot sector, refuses values out of range, and works out from
 * the rest where the FATs, the root directory and the clusters lie. LayoutOf relies on the limits
 * ParseBootSector enforces for its divisions and products, and itself refuses a volume whose areas
 * do not fit together.
 */
#include "formats/fat/boot_sector.h"

#include <bit>
#include <string>

#include "formats/fat/fat_directory.h"

namespace vellisk::fat {
namespace {

// Fewer clusters than this make FAT12, fewer than the next FAT16 (the rule
// every FAT driver applies); more would be FAT32, which no floppy uses.
constexpr std::uint32_t kMaxFat12Clusters = 4084;
constexpr std::uint32_t kMaxFat16Clusters = 65524;

std::uint32_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8;
}

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

bool IsMediaByte(std::uint32_t media) {
  return media == 0xF0 || media >= 0xF8;
}

}  // namespace

BootSector ParseBootSector(std::span<const std::uint8_t> first) {
  Require(first.size() >= kBootSectorBytes, FatFault::TooShortForBootSector);
  // A zero in the 16-bit sector count at offset 19 means that the count is in the 32-bit field at
  // 32.
  const BootSector boot = {U16(first, 11), first[13],
                           U16(first, 14), first[16],
                           U16(first, 17), U16(first, 19) != 0 ? U16(first, 19) : U32(first, 32),
                           first[21],      U16(first, 22)};
  // has_single_bit is false for zero, so this check and the next also keep zero out of LayoutOf's
  // divisors.
  Require(
      std::has_single_bit(boot.sectorBytes) && boot.sectorBytes >= 128 && boot.sectorBytes <= 4096,
      FatFault::BadBytesPerSector);
  Require(std::has_single_bit(boot.clusterSectors) && boot.clusterSectors <= 128,
          FatFault::BadSectorsPerCluster);
  Require(boot.reservedSectors >= 1 && boot.fats >= 1 && boot.fats <= 4 && boot.rootEntries >= 1 &&
              boot.fatSectors >= 1,
          FatFault::BadLayoutFields);
  Require(IsMediaByte(boot.media), FatFault::BadMediaByte);
  if (boot.rootEntries > kMaxRootEntries) {
    throw FatError(FatReason{FatFault::TooManyRootEntries, boot.rootEntries});
  }
  // Widened before multiplying, as a 32-bit product could wrap and slip under the limit.
  Require(std::uint64_t{boot.totalSectors} * boot.sectorBytes <= kMaxImageBytes,
          FatFault::BootSectorTooLarge);
  return boot;
}

// The fields' limits keep every product here far inside std::size_t.
VolumeLayout LayoutOf(const BootSector& boot) {
  VolumeLayout layout;
  layout.clusterBytes = boot.sectorBytes * boot.clusterSectors;
  layout.fatOffset = std::size_t{boot.reservedSectors} * boot.sectorBytes;
  layout.fatBytes = std::size_t{boot.fatSectors} * boot.sectorBytes;
  layout.rootOffset = layout.fatOffset + layout.fatBytes * boot.fats;
  layout.rootBytes = std::size_t{boot.rootEntries} * kEntryBytes;
  // Rounded up to whole sectors: 224 entries of 32 bytes take 7168 bytes, 14 sectors of 512.
  const std::size_t rootSectors = (layout.rootBytes + boot.sectorBytes - 1) / boot.sectorBytes;
  const std::size_t firstDataSector =
      boot.reservedSectors + std::size_t{boot.fatSectors} * boot.fats + rootSectors;
  // Equality would leave no data sector, and a larger value would wrap the unsigned subtraction
  // below.
  Require(firstDataSector < boot.totalSectors, FatFault::NoRoomForData);
  layout.dataOffset = firstDataSector * boot.sectorBytes;
  layout.clusterCount =
      static_cast<std::uint32_t>((boot.totalSectors - firstDataSector) / boot.clusterSectors);
  Require(layout.clusterCount >= 1, FatFault::NoRoomForData);
  Require(layout.clusterCount <= kMaxFat16Clusters, FatFault::Fat32);
  layout.fat12 = layout.clusterCount <= kMaxFat12Clusters;
  const std::size_t entryBits = layout.fat12 ? 12 : 16;
  // The FAT also needs entries for the reserved numbers before the first data cluster: 9 sectors
  // of 512 bytes hold 3072 entries of 12 bits, enough for 2847 clusters and those two.
  Require(layout.fatBytes * 8 / entryBits >= layout.clusterCount + kFirstDataCluster,
          FatFault::FatTooSmall);
  return layout;
}

}  // namespace vellisk::fat
