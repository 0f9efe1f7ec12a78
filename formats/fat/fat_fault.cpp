#include "formats/fat/fat_fault.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vellisk::fat {
namespace {

using enum FatFault;

constexpr std::array<std::pair<FatFault, const char*>, 35> kEnglish{{
    {TooShortForBootSector, "too short to hold a boot sector"},
    {LargerThanAnyFloppy, "larger than any floppy disk"},
    {BadBytesPerSector, "no FAT boot sector (bytes per sector)"},
    {BadSectorsPerCluster, "no FAT boot sector (sectors per cluster)"},
    {BadLayoutFields, "no FAT boot sector (layout fields)"},
    {BadMediaByte, "no FAT boot sector (media byte)"},
    {TooManyRootEntries, ""},
    {BootSectorTooLarge, "its boot sector describes a disk larger than any floppy"},
    {NoRoomForData, "its boot sector leaves no room for data"},
    {Fat32, "FAT32 is not a floppy format"},
    {FatTooSmall, "its FAT is too small for its clusters"},
    {EndsInsideFat, "the image ends inside its FAT"},
    {EndsInsideRoot, "the image ends inside its root directory"},
    {FatWithoutMediaByte, "its FAT does not start with the media byte"},
    {FdiHeaderCut, "the FDI file ends inside its header"},
    {DimUnknownType, "a DIM disk of a type this program does not know"},
    {DimHeaderCut, "the DIM file ends inside its header"},
    {D88HeaderCut, "the D88 file ends inside its header"},
    {MediumShorterThanVolume, "the medium is shorter than the volume its boot sector describes"},
    {FatsDiffer, "its FATs differ"},
    {FatClusterOutside, "its FAT holds a cluster number outside the disk"},
    {ChainLeavesDisk, "a cluster chain leaves the disk"},
    {ChainLoops, "a cluster chain runs in a loop"},
    {ChainsShareCluster, "two cluster chains share a cluster"},
    {ChainIntoFreeOrBad, "a cluster chain runs into a free or bad cluster"},
    {EmptyFileHoldsClusters, "an empty file holds clusters"},
    {ChainNotFileSize, "a file's cluster chain does not match its size"},
    {NoTrueDotEntries, "a folder does not start with its true \".\" and \"..\" entries"},
    {EntriesPastEnd, "a directory holds entries past its end marker"},
    {LongNamePartHoldsCluster, "a long-name part holds a cluster"},
    {ShortNameBadBytes, "a directory entry's 8.3 name holds bytes DOS does not allow"},
    {TwoEntriesSameName, "a directory holds two entries of the same name"},
    {FolderEntryHasSize, "a folder's entry gives it a size"},
    {LongNameWithoutFile, "a long-name part stands without its file"},
    {Other, "not a FAT volume"},
}};

}  // namespace

std::string EnglishOf(const FatReason& reason) {
  if (reason.fault == TooManyRootEntries) {
    return "its boot sector declares " + std::to_string(reason.count) +
           " root directory entries; no floppy has more than " + std::to_string(kMaxRootEntries);
  }
  const auto found = std::find_if(kEnglish.begin(), kEnglish.end(),
                                  [&](const auto& entry) { return entry.first == reason.fault; });
  return found->second;
}

}  // namespace vellisk::fat
