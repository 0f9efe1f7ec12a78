#pragma once
// The containers that PC-98 archives and emulators keep floppies in, each
// opened to the plain run of sectors a raw image holds, which the FAT
// reader reads. Recognised by their content, never by a file's extension:
// - FDI: a header (usually 4096 bytes) whose fields give the geometry;
// - DIM: a 256-byte header naming the disk type and the tracks stored;
// - D88: a record before each sector, tracks in any order, and possibly
//   several disks one after another;
// - anything else is taken for a raw image.
// Opening reads only the headers and the D88 sector records: a disk is a map
// from its bytes to where they lie in the file, and its sectors are read
// from the file when they are asked for.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/fat/sector_device.h"

namespace vellisk::fat {

enum class ImageFormat { Raw, Fdi, Dim, D88 };

// A run of a disk's bytes stored in the file; what no run covers reads as
// zeros (a track a DIM file leaves out, a sector missing from a D88 file).
struct DiskRun {
  std::uint64_t diskOffset = 0;
  std::uint64_t fileOffset = 0;
  std::uint64_t bytes = 0;
};

struct DiskLayout {
  ImageFormat format = ImageFormat::Raw;
  std::uint64_t bytes = 0;    // the disk's size, as a raw image of it would have
  std::vector<DiskRun> runs;  // in disk order, none overlapping
  // Why the disk is not whole (the file ends before it does, its sectors
  // cannot be put in order); the sectors read so far are kept.
  FatReason damage;
};

// The disks a file holds: one, or for a D88 file each disk in it. Costs
// memory in proportion to the sector records the file holds, never to the
// geometry they claim. FatError when a container's own header is cut short
// or describes no floppy; DeviceError when the file cannot be read.
std::vector<DiskLayout> DisksIn(SectorDevice& file);

// One disk of a file, read where its layout puts each byte; read only.
class DiskInFile final : public SectorDevice {
 public:
  DiskInFile(std::shared_ptr<SectorDevice> file, DiskLayout layout)
      : FFile(std::move(file)), FLayout(std::move(layout)) {}

  std::uint64_t Size() const override { return FLayout.bytes; }
  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  void Flush() override {}

 private:
  std::shared_ptr<SectorDevice> FFile;
  DiskLayout FLayout;
};

// A disk's bytes laid out as a raw image holds them, for a file in memory.
struct DiskImage {
  ImageFormat format = ImageFormat::Raw;
  std::vector<std::uint8_t> sectors;
  FatReason damage;
};
std::vector<DiskImage> DisksIn(std::span<const std::uint8_t> file);

}  // namespace vellisk::fat
