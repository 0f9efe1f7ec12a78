/*
 * Hands out a file's bytes in pieces as large as the caller asks for, walking its cluster chain as
 * it goes. Read copies from the current cluster, EnterCluster checks a cluster before its first
 * byte is taken, and FollowChain steps on once it is used up. A FClusterEnd of 0 tells Read that
 * the current cluster is still unchecked. Once FDamage is set, further reads give nothing.
 */
#include "platform/fat/fat_file_reader.h"

#include <algorithm>

#include "platform/fat/fat_table.h"

namespace vellisk::fat {

FileReader::FileReader(const Volume& volume, const DirEntry& entry)
    : FVolume(volume),
      FOwner(volume.OwnerId(entry)),
      FRemaining(entry.size),
      FCluster(entry.firstCluster),
      FVisited(volume.FLayout.clusterCount + kFirstDataCluster) {}

std::size_t FileReader::Read(std::span<std::uint8_t> out) {
  std::size_t done = 0;
  // With 1024-byte clusters and a 1500-byte file, a read of 1200 takes 1024 bytes, enters the
  // second cluster with 476 wanted and takes 176; the next read resumes there.
  while (done < out.size() && FRemaining > 0 && FDamage.empty()) {
    if (FClusterEnd == 0 && !EnterCluster()) break;
    const std::size_t take = std::min(out.size() - done, FClusterEnd - FInCluster);
    const std::size_t from = FVolume.FLayout.ClusterOffset(FCluster) + FInCluster;
    std::copy_n(FVolume.FImage.begin() + static_cast<std::ptrdiff_t>(from), take,
                out.begin() + static_cast<std::ptrdiff_t>(done));
    done += take;
    FInCluster += take;
    FPosition += take;
    FRemaining -= take;
    if (FInCluster == FClusterEnd) FollowChain();
  }
  return done;
}

// Checks the current cluster before any of it is read; an image cut short
// may hold only its first part.
bool FileReader::EnterCluster() {
  if (!FVolume.FLayout.IsDataCluster(FCluster)) {
    FDamage = FCluster >= kFirstDataCluster ? "its cluster chain points past the end of the disk"
                                            : "its cluster chain is broken";
    return false;
  }
  const std::uint16_t owner = FVolume.FOwners[FCluster];
  // An owner of 0 on either side skips this test.
  if (FOwner != 0 && owner != 0 && owner != FOwner) {
    FDamage = "its cluster chain runs into another file's";
    return false;
  }
  if (FVisited[FCluster]) {
    FDamage = "its cluster chain runs in a loop";
    return false;
  }
  FVisited[FCluster] = true;
  const std::size_t offset = FVolume.FLayout.ClusterOffset(FCluster);
  const std::size_t imageBytes = FVolume.FImage.size();
  // Guards the unsigned subtraction, which would wrap for a cluster beyond the cut.
  const std::size_t present = offset < imageBytes ? imageBytes - offset : 0;
  FWanted =
      static_cast<std::size_t>(std::min<std::uint64_t>(FRemaining, FVolume.FLayout.clusterBytes));
  FClusterEnd = std::min(FWanted, present);
  if (FClusterEnd == 0) {
    FDamage = "the image ends inside it";
    return false;
  }
  return true;
}

// At the end of a cluster: on to the next one, unless the file is complete.
void FileReader::FollowChain() {
  if (FClusterEnd < FWanted) {
    FDamage = "the image ends inside it";
    return;
  }
  // A complete file's last FAT entry is not looked at.
  if (FRemaining == 0) return;
  const std::uint32_t next = FVolume.NextCluster(FCluster);
  if (EndsChain(FVolume.FLayout.fat12, next)) {
    FDamage = "its cluster chain ends before its size";
    return;
  }
  FCluster = next;
  // The new number is still unchecked; zeroing FClusterEnd makes Read pass it through EnterCluster
  // first.
  FInCluster = 0;
  FClusterEnd = 0;
}

}  // namespace vellisk::fat
