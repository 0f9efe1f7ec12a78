/*
 * Reads a volume's boot sector, FATs and directories, and lets the caller have them only if every
 * check passes. ReadCheckedVolume goes from the outside in, each step relying on the ones before:
 * sizes, boot sector, layout, FAT copies, single FAT entries, then the directory tree. ChainWalker
 * does the last step, with one owner table shared by all files and folders, so a cluster can be
 * claimed only once.
 */
#include "formats/fat/volume_check.h"

#include "formats/fat/directory_rules.h"
#include "formats/fat/fat_directory.h"
#include "formats/fat/fat_table.h"

namespace vellisk::fat {
namespace {

void CheckFatEntries(const VolumeMetadata& volume) {
  const VolumeLayout& layout = volume.layout;
  for (std::uint32_t cluster = kFirstDataCluster; cluster < layout.clusterCount + kFirstDataCluster;
       ++cluster) {
    // Looks at every data cluster's entry, including those no chain reaches, which the tree walk
    // would not see.
    const std::uint32_t next = FatEntry(volume.fat, layout.fat12, cluster);
    Require(next == kFreeCluster || layout.IsDataCluster(next) ||
                MarksBadCluster(layout.fat12, next) || EndsChain(layout.fat12, next),
            FatFault::FatClusterOutside);
  }
}

// Follows every chain of the directory tree once, marking each cluster with
// the chain that holds it, so that a loop or a shared cluster shows at once.
class ChainWalker {
  struct Folder {
    std::vector<std::uint8_t> bytes;
    DirectoryPlace place;
  };

 public:
  ChainWalker(const VolumeMetadata& volume, SectorDevice& device)
      : FVolume(volume), FDevice(device), FOwner(volume.layout.clusterCount + kFirstDataCluster) {}

  void CheckTree() {
    std::vector<Folder> pending;
    pending.push_back({FVolume.root, DirectoryPlace{}});
    while (!pending.empty()) {
      // Moved out before the pop, because pushing subfolders below may reallocate the vector. The
      // walk ends even if a folder points back to an ancestor, since Claim refuses clusters that
      // already have an owner.
      const Folder folder = std::move(pending.back());
      pending.pop_back();
      CheckDirectoryEntries(folder.bytes, folder.place);
      const std::vector<DirEntry> entries = ParseDirectory(folder.bytes);
      // A folder's first two entries are its "." and "..", checked above.
      for (std::size_t i = folder.place.root ? 0 : 2; i < entries.size(); ++i) {
        const DirEntry& entry = entries[i];
        if (entry.IsDirectory()) {
          pending.push_back({ReadFolder(entry), {false, entry.firstCluster, folder.place.own}});
        } else {
          CheckFile(entry);
        }
      }
    }
  }

 private:
  std::vector<std::uint32_t> Claim(std::uint32_t first) {
    const VolumeLayout& layout = FVolume.layout;
    const std::uint32_t chain = ++FChains;
    std::vector<std::uint32_t> clusters;
    for (std::uint32_t cluster = first;;) {
      // Comes first because the next tests index FOwner by this cluster number.
      Require(layout.IsDataCluster(cluster), FatFault::ChainLeavesDisk);
      // The same chain number means the chain has come back on itself, as in 5, 6, 5; another
      // nonzero number means a different file or folder holds the cluster. Each pass claims a new
      // cluster, so the loop is finite.
      Require(FOwner[cluster] != chain, FatFault::ChainLoops);
      Require(FOwner[cluster] == 0, FatFault::ChainsShareCluster);
      FOwner[cluster] = chain;
      clusters.push_back(cluster);
      const std::uint32_t next = FatEntry(FVolume.fat, layout.fat12, cluster);
      if (EndsChain(layout.fat12, next)) return clusters;
      Require(next != kFreeCluster && !MarksBadCluster(layout.fat12, next),
              FatFault::ChainIntoFreeOrBad);
      cluster = next;
    }
  }

  void CheckFile(const DirEntry& entry) {
    const std::uint32_t clusterBytes = FVolume.layout.clusterBytes;
    if (entry.size == 0) {
      Require(entry.firstCluster == 0, FatFault::EmptyFileHoldsClusters);
      return;
    }
    // Rounds up to whole clusters: 1025 bytes in clusters of 512 need (1025 + 511) / 512 = 3. A
    // chain that is longer fails just as a shorter one does.
    const std::size_t needed = (std::size_t{entry.size} + clusterBytes - 1) / clusterBytes;
    Require(Claim(entry.firstCluster).size() == needed, FatFault::ChainNotFileSize);
  }

  std::vector<std::uint8_t> ReadFolder(const DirEntry& entry) {
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t cluster : Claim(entry.firstCluster)) {
      const std::vector<std::uint8_t> part =
          ReadRegion(FDevice, FVolume.layout.ClusterOffset(cluster), FVolume.layout.clusterBytes);
      bytes.insert(bytes.end(), part.begin(), part.end());
    }
    return bytes;
  }

  const VolumeMetadata& FVolume;
  SectorDevice& FDevice;
  std::vector<std::uint32_t> FOwner;
  std::uint32_t FChains = 0;
};

}  // namespace

VolumeMetadata ReadCheckedVolume(SectorDevice& device) {
  // Both size limits are tested before the first read, so a medium too small for a boot sector is
  // refused with its own reason and not as a read error.
  Require(device.Size() >= kBootSectorBytes, FatFault::TooShortForBootSector);
  Require(device.Size() <= kMaxImageBytes, FatFault::LargerThanAnyFloppy);
  VolumeMetadata volume;
  volume.boot = ParseBootSector(ReadRegion(device, 0, kBootSectorBytes));
  volume.layout = LayoutOf(volume.boot);
  const VolumeLayout& layout = volume.layout;
  // Multiplied in 64 bits so that the product cannot wrap and make a large volume seem to fit.
  Require(std::uint64_t{volume.boot.totalSectors} * volume.boot.sectorBytes <= device.Size(),
          FatFault::MediumShorterThanVolume);
  volume.fat = ReadRegion(device, layout.fatOffset, layout.fatBytes);
  for (std::uint32_t copy = 1; copy < volume.boot.fats; ++copy) {
    Require(ReadRegion(device, layout.fatOffset + copy * layout.fatBytes, layout.fatBytes) ==
                volume.fat,
            FatFault::FatsDiffer);
  }
  Require(volume.fat[0] == volume.boot.media, FatFault::FatWithoutMediaByte);
  CheckFatEntries(volume);
  volume.root = ReadRegion(device, layout.rootOffset, layout.rootBytes);
  // The walker keeps a reference to volume, so the FAT and root have to be filled in by now.
  ChainWalker(volume, device).CheckTree();
  return volume;
}

}  // namespace vellisk::fat
