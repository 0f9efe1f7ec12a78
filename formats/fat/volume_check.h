#pragma once
// The check before anything is written into an existing volume, for what a
// write could make worse (the questions `fsck.fat -n` asks): a sound boot
// sector, FAT copies that agree and hold nothing out of range, chains that
// are finite, inside the disk, unshared and as long as their files, and in
// every directory the entries fsck.fat accepts (directory_rules.h). A volume
// that fails any of it is refused with FatError and its reason.
#include <cstdint>
#include <vector>

#include "formats/fat/boot_sector.h"
#include "formats/fat/sector_device.h"

namespace vellisk::fat {

// What the writer keeps in memory of a volume: everything but the data.
struct VolumeMetadata {
  BootSector boot{};
  VolumeLayout layout;
  std::vector<std::uint8_t> fat;  // the first copy; the others are the same
  std::vector<std::uint8_t> root;
};

// Reads only the boot sector, the FATs and the directories: a floppy drive
// reads slowly, and the data cannot make a write worse.
VolumeMetadata ReadCheckedVolume(SectorDevice& device);

}  // namespace vellisk::fat
