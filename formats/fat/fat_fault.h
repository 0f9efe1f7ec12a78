#pragma once
// Why a FAT volume cannot be read, is refused before a write, or why a disk
// or a piece on it fails, as a value a front end can word in its own
// language; FatError and DeviceError carry one.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace vellisk::fat {

enum class FatFault {
  Other,  // worded only by the exception's text
  // the image and its boot sector
  TooShortForBootSector,
  LargerThanAnyFloppy,
  BadBytesPerSector,
  BadSectorsPerCluster,
  BadLayoutFields,
  BadMediaByte,
  TooManyRootEntries,  // count: how many it declares
  BootSectorTooLarge,
  NoRoomForData,
  Fat32,
  FatTooSmall,
  EndsInsideFat,
  EndsInsideRoot,
  FatWithoutMediaByte,
  // the containers
  FdiHeaderCut,
  DimUnknownType,
  DimHeaderCut,
  D88HeaderCut,
  // the check before a write
  MediumShorterThanVolume,
  FatsDiffer,
  FatClusterOutside,
  ChainLeavesDisk,
  ChainLoops,
  ChainsShareCluster,
  ChainIntoFreeOrBad,
  EmptyFileHoldsClusters,
  ChainNotFileSize,
  // the check of a directory's entries
  NoTrueDotEntries,
  EntriesPastEnd,
  LongNamePartHoldsCluster,
  ShortNameBadBytes,
  TwoEntriesSameName,
  FolderEntryHasSize,
  LongNameWithoutFile,
  // the medium, as it is opened, read and written
  NeitherImageNorDevice,
  NotAnImageFile,
  PathChanged,
  LockedByAnother,
  NoDiskOrEmpty,
  WriteProtected,
  ReadingFailed,   // detail: the system's words
  WritingFailed,   // detail: the system's words
  FlushingFailed,  // detail: the system's words
  BeyondMediumEnd,
  BeyondFileEnd,
  BeyondDiskEnd,
  FileBecameShorter,
  SizeChanged,
  OnlyForReading,
  DiskInImageOnlyRead,
  CannotOpenAgain,  // cause: why
  CannotBeOpened,
  MediumTooSmall,
  // the writer
  RootFull,
  DiskFull,
  NoFreeShortName,
  NameTaken,
  FileTooLargeForFat,
  NameNotUtf8,
  NameEmpty,
  NameTooLong,
  NameForbiddenChar,
  NameEndsInDotOrSpace,
  // a piece
  PieceLongerThanPlanned,
  ReadOnlyMedium,
  DiskChanged,
  NoSourceHoldsIt,
  PieceCannotBeOpened,
  PieceNotOnDisk,
  ExistsAlready,
  // a file whose cluster chain breaks
  DiskUnreadable,  // cause: why
  ChainPastDiskEnd,
  ChainBroken,
  ChainIntoAnotherFile,
  ChainRunsInLoop,
  ImageEndsInsideFile,
  ChainEndsBeforeSize,
  // a container that does not hold its disk whole
  FileEndsBeforeDisk,  // detail: the container's format
  SectorsNotFat,
  SectorsBeyondFloppy,
  D88HoldsMore,
};
inline constexpr FatFault kLastFatFault = FatFault::D88HoldsMore;

// The most root entries a floppy or superfloppy format has: 1.44 MB disks
// have 224, 2.88 MB 240, PC-98's 1.25 MB 192, 720 KB 112; LS-120 and ZIP
// disks, and mkfs.fat for any size it does not know as a floppy, use 512.
// A root directory larger than that only makes work for whoever lists it.
constexpr std::uint32_t kMaxRootEntries = 512;

// A fault and the number it concerns; with Other, `detail` alone says why,
// and with no detail either there is no fault.
struct FatReason {
  FatFault fault = FatFault::Other;
  std::uint32_t count = 0;
  std::string detail;  // the system's words, or a name, that the fault's text holds
  std::string place;   // the file or disk it concerns, shown before it
  // What brought it about: in the text where it has room for it, else after
  // it in parentheses.
  std::shared_ptr<const FatReason> cause;
  bool None() const { return fault == FatFault::Other && detail.empty(); }
};

// The reason in English, as logs and the window show it.
std::string EnglishOf(const FatReason& reason);

class FatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  explicit FatError(FatReason reason)
      : std::runtime_error(EnglishOf(reason)), FReason(std::move(reason)) {}
  explicit FatError(FatFault fault) : FatError(FatReason{fault}) {}

  const FatReason& Reason() const { return FReason; }

 private:
  FatReason FReason;
};

// Throws a FatError of `fault` unless `condition` holds.
inline void Require(bool condition, FatFault fault) {
  if (!condition) throw FatError(fault);
}

}  // namespace vellisk::fat
