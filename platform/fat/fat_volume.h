#pragma once
// A read-only view of a FAT12 or FAT16 floppy image held in memory: its root
// directory and the bytes of the files listed there. Everything it does not
// understand is refused with FatError; no address it computes is trusted
// before it has been checked against the image's length.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fat/boot_sector.h"
#include "platform/fat/fat_directory.h"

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
  explicit Volume(std::vector<std::uint8_t> image);

  const std::vector<DirEntry>& Root() const { return FRoot; }
  FileData Read(const DirEntry& entry) const;

 private:
  std::uint32_t NextCluster(std::uint32_t cluster) const;

  std::vector<std::uint8_t> FImage;
  VolumeLayout FLayout;
  std::vector<DirEntry> FRoot;
};

}  // namespace vellisk::fat
