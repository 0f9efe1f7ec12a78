#pragma once
// Adds files to the root directory of an existing FAT12 or FAT16 volume.
// The volume is checked whole before anything is written (volume_check.h);
// clusters come from the FAT, both FAT copies and the directory are updated,
// and only the sectors that change are written.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/fat/sector_device.h"
#include "formats/fat/short_name.h"
#include "formats/fat/volume_check.h"

namespace vellisk::fat {

class VolumeWriter {
 public:
  // FatError when the volume is damaged or not understood; nothing written.
  VolumeWriter(SectorDevice& device, CharEncoder encoder);

  std::uint64_t FreeBytes() const;
  // Whether the root holds an entry of this name: its long name, or its 8.3
  // name when the name fits 8.3 (ASCII letters in either case). FatError
  // for a name that no FAT volume can hold.
  bool Exists(std::string_view name) const;

  // Starts a new file in the root, modified at `dosTime` (MS-DOS date in the
  // high 16 bits, time in the low). Its name and directory slots are chosen
  // now, so that a taken name or a full root is refused (FatError) before
  // any data is written; the FAT and directory are written by Finish.
  void Create(std::string_view name, std::uint32_t dosTime);
  // The file's data, into free clusters. FatError when the disk is full.
  void Write(std::span<const std::uint8_t> bytes);
  // Writes the last data, then the FAT copies, then the directory, and
  // returns once the medium holds them (DeviceError when it does not).
  void Finish();

 private:
  struct NewFile {
    std::vector<std::uint8_t> entries;  // long-name parts, then the 8.3 entry
    std::size_t slot = 0;               // the first entry's index in the root
    std::uint32_t size = 0;
    std::uint32_t firstCluster = 0;
    std::uint32_t lastCluster = 0;
  };

  std::vector<ShortName> ShortNamesInUse() const;
  ShortName UniqueShortName(const ShortNameBasis& basis, bool& tailed) const;
  bool IsLongNamePart(std::size_t slot) const;
  std::size_t FreeSlots(std::size_t count) const;
  std::uint32_t Allocate();
  void Abandon();
  void AddCluster(std::span<const std::uint8_t> bytes);
  void WriteRun();
  void WriteWholeClusters(std::span<const std::uint8_t>& bytes);
  void WriteChangedSectors(std::size_t offset, const std::vector<std::uint8_t>& now,
                           const std::vector<std::uint8_t>& before);
  void PlaceEntries();

  SectorDevice& FDevice;
  CharEncoder FEncoder;
  VolumeMetadata FVolume;
  std::vector<std::uint8_t> FWrittenFat;   // as on the medium
  std::vector<std::uint8_t> FWrittenRoot;  // as on the medium
  bool FOpen = false;
  NewFile FFile;
  std::vector<std::uint8_t> FCluster;  // the data of a cluster not yet full
  // Consecutive clusters not yet written, sent to the medium in one write.
  std::uint32_t FRunFirst = 0;
  std::uint32_t FRunClusters = 0;
  std::vector<std::uint8_t> FRun;
  std::uint32_t FSearchFrom = kFirstDataCluster;
};

}  // namespace vellisk::fat
