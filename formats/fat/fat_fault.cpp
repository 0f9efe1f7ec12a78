/*
 * Words a FatReason in English. EnglishOf looks the fault up in a table of fixed texts and adds
 * what the reason carries: the place in front, the cause or detail in the {1} slot. It calls
 * itself for the cause, so a chain of causes becomes one line of text. FatError takes the result
 * as its what() text, and FileReader::Damage returns it as it is, an empty string meaning that the
 * file is whole so far.
 */
#include "formats/fat/fat_fault.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vellisk::fat {
namespace {

using enum FatFault;

// {1} stands for the reason's detail.
constexpr std::array<std::pair<FatFault, const char*>, 81> kEnglish{{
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
    {NeitherImageNorDevice, "neither an image file nor a block device"},
    {NotAnImageFile, "not an image file"},
    {PathChanged, "the path changed while it was opened"},
    {LockedByAnother, "another program holds it locked"},
    {NoDiskOrEmpty, "no disk, or an empty one"},
    {WriteProtected, "the disk is write-protected"},
    {ReadingFailed, "reading the medium failed: {1}"},
    {WritingFailed, "writing the medium failed: {1}"},
    {FlushingFailed, "flushing the medium failed: {1}"},
    {BeyondMediumEnd, "beyond the end of the medium"},
    {BeyondFileEnd, "beyond the end of the file"},
    {BeyondDiskEnd, "beyond the end of the disk"},
    {FileBecameShorter, "the file has become shorter"},
    {SizeChanged, "it has changed size since it was first read"},
    {OnlyForReading, "opened only for reading"},
    {DiskInImageOnlyRead, "a disk inside an image file is only read"},
    {CannotOpenAgain, "it cannot be opened again: {1}"},
    {CannotBeOpened, "cannot be opened"},
    {MediumTooSmall, "the medium is too small for this disk"},
    {RootFull, "the root directory is full"},
    {DiskFull, "the disk is full"},
    {NoFreeShortName, "no free 8.3 name is left for this name"},
    {NameTaken, "a file of that name is already there"},
    {FileTooLargeForFat, "the file is too large for FAT"},
    {NameNotUtf8, "the name is not valid UTF-8"},
    {NameEmpty, "the name is empty"},
    {NameTooLong, "the name is too long"},
    {NameForbiddenChar, "the name holds a character FAT forbids"},
    {NameEndsInDotOrSpace, "the name ends in a dot or a space"},
    {PieceLongerThanPlanned, "the piece is longer than planned"},
    {ReadOnlyMedium, "the disk is write-protected, or the file read-only"},
    {DiskChanged, "the disk has changed"},
    {NoSourceHoldsIt, "no SOURCE holds it"},
    {PieceCannotBeOpened, "the piece cannot be opened"},
    {PieceNotOnDisk, "the piece cannot be found on the disk"},
    {ExistsAlready, "exists already"},
    {DiskUnreadable, "the disk cannot be read: {1}"},
    {ChainPastDiskEnd, "its cluster chain points past the end of the disk"},
    {ChainBroken, "its cluster chain is broken"},
    {ChainIntoAnotherFile, "its cluster chain runs into another file's"},
    {ChainRunsInLoop, "its cluster chain runs in a loop"},
    {ImageEndsInsideFile, "the image ends inside it"},
    {ChainEndsBeforeSize, "its cluster chain ends before its size"},
    {FileEndsBeforeDisk, "the {1} file ends before the disk does"},
    {SectorsNotFat, "its sectors are not those of a FAT disk"},
    {SectorsBeyondFloppy, "its sectors add up to more than any floppy"},
    {D88HoldsMore, "the D88 file holds something else after this disk"},
}};
// Other is 0 and has no row, so the last fault's value equals the number of faults that need one.
// A new fault needs its own row and a larger array size; the row's position is free, because the
// lookup goes by value. TooManyRootEntries has an empty row so that the count comes out; its text
// is built below.
static_assert(kEnglish.size() == static_cast<std::size_t>(kLastFatFault), "every fault has words");

}  // namespace

// The place comes first, then the two faults the table cannot word, then the table. A default
// FatReason gives an empty string, which FileData::Whole relies on.
std::string EnglishOf(const FatReason& reason) {
  if (!reason.place.empty()) {
    FatReason here = reason;
    // With its place cleared the copy takes the path below, so the place adds just one level:
    // "a.img" with Fat32 gives "a.img: FAT32 is not a floppy format".
    here.place.clear();
    return reason.place + ": " + EnglishOf(here);
  }
  // Here the detail is the whole text; a cause would not be shown.
  if (reason.fault == Other) return reason.detail;
  // This text needs both the count and the limit, more than one {1} slot can hold.
  if (reason.fault == TooManyRootEntries) {
    return "its boot sector declares " + std::to_string(reason.count) +
           " root directory entries; no floppy has more than " + std::to_string(kMaxRootEntries);
  }
  // The result is used without a test against end(), so each fault but Other must have its row.
  const auto found = std::find_if(kEnglish.begin(), kEnglish.end(),
                                  [&](const auto& entry) { return entry.first == reason.fault; });
  std::string text = found->second;
  // A cause wins over a detail and is worded with its own place and cause: DiskUnreadable caused
  // by ReadingFailed with detail "I/O error" gives "the disk cannot be read: reading the medium
  // failed: I/O error".
  const std::string inner = reason.cause ? EnglishOf(*reason.cause) : reason.detail;
  const std::size_t slot = text.find("{1}");
  // The 3 is the length of {1}. The inserted words are not searched again, so a {1} inside them
  // stays.
  if (slot != std::string::npos) return text.replace(slot, 3, inner);
  // Without a slot a cause still shows, as in "cannot be opened (another program holds it
  // locked)", but a detail is dropped.
  return reason.cause ? text + " (" + inner + ")" : text;
}

}  // namespace vellisk::fat
