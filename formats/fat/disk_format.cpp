/*
 * Builds blank FAT12 volumes from a fixed table of geometries. Formatting looks up one row, then
 * writes the boot sector, the FAT copies and a zeroed root directory front to back, each piece
 * starting where the last one ended. Both the parameter block and the sizes written come from that
 * row, so they agree.
 */
#include "formats/fat/disk_format.h"

#include <algorithm>
#include <array>
#include <vector>

#include "formats/fat/boot_sector.h"
#include "formats/fat/fat_directory.h"

namespace vellisk::fat {
namespace {

constexpr std::uint32_t KB = 1024;

// The inner braces follow BootSector's field order, from sector bytes to sectors per FAT. In the
// first row 512 * 2880 gives an image of 1,474,560 bytes.
constexpr std::array<DiskGeometry, 4> kKinds = {{
    {DiskKind::Floppy1440, "1.44M", ".img", 1410 * KB, {512, 1, 1, 2, 224, 2880, 0xF0, 9}, 18, 2},
    {DiskKind::Floppy720, "720K", ".img", 705 * KB, {512, 2, 1, 2, 112, 1440, 0xF9, 3}, 9, 2},
    {DiskKind::Floppy1250, "1.25M", ".hdm", 1024 * KB, {1024, 1, 1, 2, 192, 1232, 0xFE, 2}, 8, 2},
    {DiskKind::Floppy2880, "2.88M", ".img", 1410 * KB, {512, 2, 1, 2, 240, 5760, 0xF0, 9}, 36, 2},
}};

// Little-endian, keeping only the low 16 bits: 2880 (0x0B40) is stored as 40 0B.
void Put16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void PutText(std::vector<std::uint8_t>& bytes, std::size_t at, std::string_view text) {
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

std::vector<std::uint8_t> BootSectorOf(const DiskGeometry& disk, std::uint32_t serial) {
  const BootSector& fields = disk.boot;
  std::vector<std::uint8_t> boot(fields.sectorBytes);
  // A jump over the parameter block to code that only halts: this is a
  // data disk, and a machine started from it should stop, not run noise.
  const std::uint8_t jump[] = {0xEB, 0x3C, 0x90};
  // The short jump ends at byte 2, and 0x3C further on is byte 62, where the halt code goes.
  std::copy(std::begin(jump), std::end(jump), boot.begin());
  // Old DOS versions, PC-98 ones among them, trust the parameter block of
  // a disk that names itself so.
  PutText(boot, 3, "MSDOS5.0");
  Put16(boot, 11, fields.sectorBytes);
  boot[13] = static_cast<std::uint8_t>(fields.clusterSectors);
  Put16(boot, 14, fields.reservedSectors);
  boot[16] = static_cast<std::uint8_t>(fields.fats);
  Put16(boot, 17, fields.rootEntries);
  Put16(boot, 19, fields.totalSectors);
  boot[21] = static_cast<std::uint8_t>(fields.media);
  Put16(boot, 22, fields.fatSectors);
  Put16(boot, 24, disk.trackSectors);
  Put16(boot, 26, disk.heads);
  boot[38] = 0x29;  // the extended fields below are present
  Put16(boot, 39, serial & 0xFFFF);
  Put16(boot, 41, serial >> 16);
  PutText(boot, 43, "NO NAME    ");
  PutText(boot, 54, "FAT12   ");
  const std::uint8_t halt[] = {0xFA, 0xF4, 0xEB, 0xFD};  // cli; hlt; jmp to the hlt
  std::copy(std::begin(halt), std::end(halt), boot.begin() + 62);
  // The signature stays at 510 even in a 1024-byte sector, where that is not the end.
  boot[510] = 0x55;
  boot[511] = 0xAA;
  return boot;
}

// FAT12 packs two entries into three bytes: F0 FF FF makes entries 0 and 1 0xFF0 and 0xFFF, both
// reserved. The zeros after them mark every cluster free.
std::vector<std::uint8_t> EmptyFat(const BootSector& boot) {
  std::vector<std::uint8_t> fat(std::size_t{boot.fatSectors} * boot.sectorBytes);
  fat[0] = static_cast<std::uint8_t>(boot.media);
  fat[1] = 0xFF;
  fat[2] = 0xFF;
  return fat;
}

}  // namespace

std::span<const DiskGeometry> DiskKinds() {
  return kKinds;
}

const DiskGeometry& GeometryOf(DiskKind kind) {
  // The result is dereferenced without an end check, so each DiskKind must have its row in kKinds.
  return *std::find_if(kKinds.begin(), kKinds.end(),
                       [&](const DiskGeometry& disk) { return disk.kind == kind; });
}

std::optional<DiskKind> DiskKindNamed(std::string_view name) {
  for (const DiskGeometry& disk : kKinds) {
    if (disk.name == name) return disk.kind;
  }
  return std::nullopt;
}

void FormatVolume(SectorDevice& device, DiskKind kind, std::uint32_t serial) {
  const DiskGeometry& disk = GeometryOf(kind);
  // Checked before the first write, so a medium that is too small keeps its contents.
  if (device.Size() < disk.ImageBytes()) throw FatError(FatFault::MediumTooSmall);
  std::uint64_t at = 0;
  const auto put = [&](const std::vector<std::uint8_t>& bytes) {
    device.WriteAt(at, bytes);
    at += bytes.size();
  };
  put(BootSectorOf(disk, serial));
  const BootSector& boot = disk.boot;
  // Starts at 1 because the boot sector is itself the first reserved sector.
  for (std::uint32_t sector = 1; sector < boot.reservedSectors; ++sector) {
    put(std::vector<std::uint8_t>(boot.sectorBytes));
  }
  for (std::uint32_t copy = 0; copy < boot.fats; ++copy) put(EmptyFat(boot));
  const std::size_t rootBytes = std::size_t{boot.rootEntries} * kEntryBytes;
  // Rounded up to whole sectors: 224 entries of 32 bytes are 7168 bytes, exactly 14 sectors of
  // 512.
  put(std::vector<std::uint8_t>((rootBytes + boot.sectorBytes - 1) / boot.sectorBytes *
                                boot.sectorBytes));
  device.Flush();
}

}  // namespace vellisk::fat
