#include "formats/fat/fat_volume.h"

#include <algorithm>
#include <limits>

#include "formats/fat/fat_file_reader.h"
#include "formats/fat/fat_table.h"

namespace vellisk::fat {
namespace {

BootSector ReadBootSector(SectorDevice& disk) {
  Require(disk.Size() >= kBootSectorBytes, FatFault::TooShortForBootSector);
  Require(disk.Size() <= kMaxImageBytes, FatFault::LargerThanAnyFloppy);
  return ParseBootSector(ReadRegion(disk, 0, kBootSectorBytes));
}

// The FAT and the root directory must be whole; the data area may be cut
// short, which only breaks the files that lie beyond the cut.
void CheckAgainstDisk(const VolumeLayout& layout, std::uint64_t diskBytes) {
  Require(layout.fatOffset + layout.fatBytes <= diskBytes, FatFault::EndsInsideFat);
  Require(layout.rootOffset + layout.rootBytes <= diskBytes, FatFault::EndsInsideRoot);
}

}  // namespace

Volume::Volume(std::vector<std::uint8_t> image)
    : Volume(std::make_shared<MemoryDevice>(std::move(image))) {}

Volume::Volume(std::shared_ptr<SectorDevice> disk)
    : FDisk(std::move(disk)), FDiskBytes(FDisk->Size()) {
  const BootSector boot = ReadBootSector(*FDisk);
  FLayout = LayoutOf(boot);
  CheckAgainstDisk(FLayout, FDiskBytes);
  FFat = ReadRegion(*FDisk, FLayout.fatOffset, FLayout.fatBytes);
  Require(!FFat.empty() && FFat[0] == boot.media, FatFault::FatWithoutMediaByte);
  FRoot = ParseDirectory(ReadRegion(*FDisk, FLayout.rootOffset, FLayout.rootBytes));
  ClaimClusters();
}

// Each chain is followed until it reaches a cluster claimed already, so the
// whole walk costs one step per cluster and one per entry, however the
// chains cross.
void Volume::ClaimClusters() {
  FOwners.assign(FLayout.clusterCount + kFirstDataCluster, 0);
  for (std::size_t i = 0; i < FRoot.size(); ++i) {
    const auto owner = static_cast<std::uint16_t>(i + 1);
    std::uint32_t cluster = FRoot[i].firstCluster;
    // A folder's size is 0: its chain runs to its end.
    std::uint64_t left =
        FRoot[i].IsDirectory() ? std::numeric_limits<std::uint64_t>::max() : FRoot[i].size;
    while (left > 0 && FLayout.IsDataCluster(cluster) && FOwners[cluster] == 0) {
      FOwners[cluster] = owner;
      left -= std::min<std::uint64_t>(left, FLayout.clusterBytes);
      cluster = NextCluster(cluster);
    }
  }
}

std::uint16_t Volume::OwnerId(const DirEntry& entry) const {
  if (FRoot.empty() || &entry < FRoot.data() || &entry >= FRoot.data() + FRoot.size()) return 0;
  return static_cast<std::uint16_t>(&entry - FRoot.data() + 1);
}

// The FAT's size was checked against the cluster count, so the entry of any
// data cluster lies inside it.
std::uint32_t Volume::NextCluster(std::uint32_t cluster) const {
  return FatEntry(FFat, FLayout.fat12, cluster);
}

// Never more than the image holds: a chain visits each cluster once.
FileData Volume::Read(const DirEntry& entry) const {
  FileReader reader(*this, entry);
  FileData data;
  data.bytes.resize(std::min<std::uint64_t>(entry.size, FDiskBytes));
  data.bytes.resize(reader.Read(data.bytes));
  data.damage = reader.Damage();
  return data;
}

}  // namespace vellisk::fat
