#pragma once
// Blank floppy volumes of the four kinds that emulators and Gotek drives take
// as raw images, with exactly the boot sector values DOS gave them.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/fat/boot_sector.h"
#include "formats/fat/sector_device.h"

namespace vellisk::fat {

enum class DiskKind { Floppy1440, Floppy720, Floppy1250, Floppy2880 };

struct DiskGeometry {
  DiskKind kind;
  std::string_view name;     // as the user names it: "1.44M", "720K", ...
  std::string_view suffix;   // of an image file of this kind
  std::uint32_t pieceBytes;  // the piece size that fills one disk
  BootSector boot;
  std::uint32_t trackSectors;
  std::uint32_t heads;

  std::uint64_t ImageBytes() const { return std::uint64_t{boot.sectorBytes} * boot.totalSectors; }
};

std::span<const DiskGeometry> DiskKinds();
const DiskGeometry& GeometryOf(DiskKind kind);
std::optional<DiskKind> DiskKindNamed(std::string_view name);

// Writes the boot sector, both FATs and an empty root directory. The data
// area is left as it is: its bytes mean nothing until a FAT points at them.
// `serial` is the volume serial number. FatError when the device is too small.
void FormatVolume(SectorDevice& device, DiskKind kind, std::uint32_t serial);

}  // namespace vellisk::fat
