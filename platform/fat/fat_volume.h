#pragma once
// A read-only view of a FAT12 or FAT16 floppy image held in memory: its root
// directory and the bytes of the files listed there. Everything it does not
// understand is refused with FatError; no address it computes is trusted
// before it has been checked against the image's length.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/fat/fat_directory.h"

namespace vellisk::fat {

class FatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Larger than any floppy format (2.88 MB), with room for imaging tools'
// padding; anything bigger is not taken for a floppy.
constexpr std::size_t kMaxImageBytes = 4 * 1024 * 1024;
// Clusters 0 and 1 hold no data; their FAT entries carry the media byte.
constexpr std::uint32_t kFirstDataCluster = 2;

// What could be read of one file: all of it, or the part before its cluster
// chain breaks (then `damage` says why).
struct FileData {
  std::vector<std::uint8_t> bytes;
  std::string damage;
  bool Whole() const { return damage.empty(); }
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
};

class Volume {
 public:
  explicit Volume(std::vector<std::uint8_t> image);

  const std::vector<DirEntry>& Root() const { return FRoot; }
  FileData Read(const DirEntry& entry) const;

 private:
  friend class FileReader;

  std::uint32_t NextCluster(std::uint32_t cluster) const;
  bool IsDataCluster(std::uint32_t cluster) const;
  bool EndsChain(std::uint32_t value) const;

  std::vector<std::uint8_t> FImage;
  VolumeLayout FLayout;
  std::vector<DirEntry> FRoot;
};

}  // namespace vellisk::fat
