#include "formats/fat/fat_file_reader.h"

#include <algorithm>

#include "formats/fat/fat_table.h"

namespace vellisk::fat {

FileReader::FileReader(const Volume& volume, const DirEntry& entry)
    : FVolume(volume),
      FOwner(volume.OwnerId(entry)),
      FRemaining(entry.size),
      FCluster(entry.firstCluster),
      FVisited(volume.FLayout.clusterCount + kFirstDataCluster) {}

// Clusters that follow one another on the disk are read from it in one go:
// a file written whole costs one read, not one for each cluster.
std::size_t FileReader::Read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  std::uint64_t runFrom = 0;  // where on the disk the bytes of out[runAt, done) lie
  std::size_t runAt = 0;
  const auto fetch = [&] {
    if (done == runAt || Fetch(runFrom, out.subspan(runAt, done - runAt))) return true;
    FPosition -= done - runAt;
    done = runAt;
    return false;
  };
  while (done < out.size() && FRemaining > 0 && FDamage.None()) {
    if (FClusterEnd == 0 && !EnterCluster()) break;
    const std::size_t take = std::min(out.size() - done, FClusterEnd - FInCluster);
    const std::uint64_t from = FVolume.FLayout.ClusterOffset(FCluster) + FInCluster;
    if (runFrom + (done - runAt) != from) {
      if (!fetch()) return done;
      runFrom = from;
      runAt = done;
    }
    done += take;
    FInCluster += take;
    FPosition += take;
    FRemaining -= take;
    if (FInCluster == FClusterEnd) FollowChain();
  }
  fetch();
  return done;
}

bool FileReader::Fetch(std::uint64_t from, std::span<std::uint8_t> bytes) {
  try {
    FVolume.FDisk->ReadAt(from, bytes);
    return true;
  } catch (const DeviceError& e) {
    FDamage = {.fault = FatFault::DiskUnreadable,
               .cause = std::make_shared<const FatReason>(e.Reason())};
    return false;
  }
}

// Checks the current cluster before any of it is read; an image cut short
// may hold only its first part.
bool FileReader::EnterCluster() {
  if (!FVolume.FLayout.IsDataCluster(FCluster)) {
    FDamage = {FCluster >= kFirstDataCluster ? FatFault::ChainPastDiskEnd : FatFault::ChainBroken};
    return false;
  }
  const std::uint16_t owner = FVolume.FOwners[FCluster];
  if (FOwner != 0 && owner != 0 && owner != FOwner) {
    FDamage = {FatFault::ChainIntoAnotherFile};
    return false;
  }
  if (FVisited[FCluster]) {
    FDamage = {FatFault::ChainRunsInLoop};
    return false;
  }
  FVisited[FCluster] = true;
  const std::size_t offset = FVolume.FLayout.ClusterOffset(FCluster);
  const std::uint64_t imageBytes = FVolume.FDiskBytes;
  const std::size_t present =
      offset < imageBytes ? static_cast<std::size_t>(imageBytes - offset) : 0;
  FWanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(FRemaining, FVolume.FLayout.clusterBytes));
  FClusterEnd = std::min(FWanted, present);
  if (FClusterEnd == 0) {
    FDamage = {FatFault::ImageEndsInsideFile};
    return false;
  }
  return true;
}

// At the end of a cluster: on to the next one, unless the file is complete.
void FileReader::FollowChain() {
  if (FClusterEnd < FWanted) {
    FDamage = {FatFault::ImageEndsInsideFile};
    return;
  }
  if (FRemaining == 0) return;
  const std::uint32_t next = FVolume.NextCluster(FCluster);
  if (EndsChain(FVolume.FLayout.fat12, next)) {
    FDamage = {FatFault::ChainEndsBeforeSize};
    return;
  }
  FCluster = next;
  FInCluster = 0;
  FClusterEnd = 0;
}

}  // namespace vellisk::fat
