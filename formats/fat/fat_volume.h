#pragma once
// A read-only view of a FAT12 or FAT16 floppy: its root directory and the
// bytes of the files listed there. Only the boot sector, the FAT and the root
// directory are read when it opens; a file's clusters are read from the disk
// as the file is. Everything it does not understand is refused with
// FatError; no address it computes is trusted before it has been checked
// against the disk's length.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/fat/boot_sector.h"
#include "formats/fat/fat_directory.h"
#include "formats/fat/sector_device.h"

namespace vellisk::fat {

// What could be read of one file: all of it, or the part before its cluster
// chain breaks (then `damage` says why).
struct FileData {
  std::vector<std::uint8_t> bytes;
  std::string damage;
  bool Whole() const { return damage.empty(); }
};

class Volume {
 public:
  // FatError for what is no FAT volume, DeviceError when the disk cannot
  // be read.
  explicit Volume(std::shared_ptr<SectorDevice> disk);
  // An image held in memory.
  explicit Volume(std::vector<std::uint8_t> image);

  const std::vector<DirEntry>& Root() const { return FRoot; }
  // The entries its root directory has room for, used or not.
  std::size_t RootSlots() const { return FLayout.rootBytes / kEntryBytes; }
  // Reads an entry of Root(). Where chains cross-link, a cluster belongs to
  // the first entry that reaches it, in directory order; any other entry's
  // chain breaks there. So no cluster is read for two files, and all the
  // files together never give more than the image holds.
  FileData Read(const DirEntry& entry) const;

 private:
  friend class FileReader;

  std::uint32_t NextCluster(std::uint32_t cluster) const;
  void ClaimClusters();
  // 1 + the index in Root() of `entry`; 0 when it is no entry of Root().
  std::uint16_t OwnerId(const DirEntry& entry) const;

  std::shared_ptr<SectorDevice> FDisk;
  std::uint64_t FDiskBytes;
  VolumeLayout FLayout;
  std::vector<std::uint8_t> FFat;
  std::vector<DirEntry> FRoot;
  std::vector<std::uint16_t> FOwners;  // per cluster: OwnerId of its file, 0 for none
};

}  // namespace vellisk::fat
