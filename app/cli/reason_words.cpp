/*
 * Turns fault codes from the disk layer and from opening a SOURCE into sentences in the user's
 * language. WordSourceFailure frames the message with the path and calls WordFatReason for the
 * cause; that one looks the fault up in kFatWords, translates the text and lets WithDetail put in
 * the detail or a nested cause. WordFatReason and WithDetail call each other, so a chain of causes
 * is worded down to its last link. Names and details pass through DisplayText on the way in,
 * finished sentences do not.
 */
#include "app/cli/reason_words.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "app/cli/display_text.h"
#include "app/cli/language.h"

namespace vellisk::cli {
namespace {

using enum fat::FatFault;
using files::DisplayText;

// The texts are only marked with N_ here, because the table is built at compile time and the
// language is chosen at run time; WordFatReason translates the one it finds. The size has to grow
// with each new row: one row too many does not compile, while one too few leaves a pair with a
// null text at the end. A text with {1} takes a detail or a cause, and its translation must keep
// that slot.
constexpr std::array<std::pair<fat::FatFault, const char*>, 80> kFatWords{{
    {TooShortForBootSector, N_("too short to hold a boot sector")},
    {LargerThanAnyFloppy, N_("larger than any floppy disk")},
    {BadBytesPerSector, N_("no FAT boot sector (bytes per sector)")},
    {BadSectorsPerCluster, N_("no FAT boot sector (sectors per cluster)")},
    {BadLayoutFields, N_("no FAT boot sector (layout fields)")},
    {BadMediaByte, N_("no FAT boot sector (media byte)")},
    {BootSectorTooLarge, N_("its boot sector describes a disk larger than any floppy")},
    {NoRoomForData, N_("its boot sector leaves no room for data")},
    {Fat32, N_("FAT32 is not a floppy format")},
    {FatTooSmall, N_("its FAT is too small for its clusters")},
    {EndsInsideFat, N_("the image ends inside its FAT")},
    {EndsInsideRoot, N_("the image ends inside its root directory")},
    {FatWithoutMediaByte, N_("its FAT does not start with the media byte")},
    {FdiHeaderCut, N_("the FDI file ends inside its header")},
    {DimUnknownType, N_("a DIM disk of a type this program does not know")},
    {DimHeaderCut, N_("the DIM file ends inside its header")},
    {D88HeaderCut, N_("the D88 file ends inside its header")},
    {MediumShorterThanVolume,
     N_("the medium is shorter than the volume its boot sector describes")},
    {FatsDiffer, N_("its FATs differ")},
    {FatClusterOutside, N_("its FAT holds a cluster number outside the disk")},
    {ChainLeavesDisk, N_("a cluster chain leaves the disk")},
    {ChainLoops, N_("a cluster chain runs in a loop")},
    {ChainsShareCluster, N_("two cluster chains share a cluster")},
    {ChainIntoFreeOrBad, N_("a cluster chain runs into a free or bad cluster")},
    {EmptyFileHoldsClusters, N_("an empty file holds clusters")},
    {ChainNotFileSize, N_("a file's cluster chain does not match its size")},
    {NoTrueDotEntries, N_("a folder does not start with its true \".\" and \"..\" entries")},
    {EntriesPastEnd, N_("a directory holds entries past its end marker")},
    {LongNamePartHoldsCluster, N_("a long-name part holds a cluster")},
    {ShortNameBadBytes, N_("a directory entry's 8.3 name holds bytes DOS does not allow")},
    {TwoEntriesSameName, N_("a directory holds two entries of the same name")},
    {FolderEntryHasSize, N_("a folder's entry gives it a size")},
    {LongNameWithoutFile, N_("a long-name part stands without its file")},
    {NeitherImageNorDevice, N_("neither an image file nor a block device")},
    {NotAnImageFile, N_("not an image file")},
    {PathChanged, N_("the path changed while it was opened")},
    {LockedByAnother, N_("another program holds it locked")},
    {NoDiskOrEmpty, N_("no disk, or an empty one")},
    {WriteProtected, N_("the disk is write-protected")},
    // TRANSLATORS: {1} is the system's reason.
    {ReadingFailed, N_("reading the medium failed: {1}")},
    // TRANSLATORS: {1} is the system's reason.
    {WritingFailed, N_("writing the medium failed: {1}")},
    // TRANSLATORS: {1} is the system's reason.
    {FlushingFailed, N_("flushing the medium failed: {1}")},
    {BeyondMediumEnd, N_("beyond the end of the medium")},
    {BeyondFileEnd, N_("beyond the end of the file")},
    {BeyondDiskEnd, N_("beyond the end of the disk")},
    {FileBecameShorter, N_("the file has become shorter")},
    {SizeChanged, N_("it has changed size since it was first read")},
    {OnlyForReading, N_("opened only for reading")},
    {DiskInImageOnlyRead, N_("a disk inside an image file is only read")},
    // TRANSLATORS: {1} is why, in the system's words.
    {CannotOpenAgain, N_("it cannot be opened again: {1}")},
    {CannotBeOpened, N_("cannot be opened")},
    {MediumTooSmall, N_("the medium is too small for this disk")},
    {RootFull, N_("the root directory is full")},
    {DiskFull, N_("the disk is full")},
    {NoFreeShortName, N_("no free 8.3 name is left for this name")},
    {NameTaken, N_("a file of that name is already there")},
    {FileTooLargeForFat, N_("the file is too large for FAT")},
    {NameNotUtf8, N_("the name is not valid UTF-8")},
    {NameEmpty, N_("the name is empty")},
    {NameTooLong, N_("the name is too long")},
    {NameForbiddenChar, N_("the name holds a character FAT forbids")},
    {NameEndsInDotOrSpace, N_("the name ends in a dot or a space")},
    {PieceLongerThanPlanned, N_("the piece is longer than planned")},
    {ReadOnlyMedium, N_("the disk is write-protected, or the file read-only")},
    {DiskChanged, N_("the disk has changed")},
    {NoSourceHoldsIt, N_("no SOURCE holds it")},
    {PieceCannotBeOpened, N_("the piece cannot be opened")},
    {PieceNotOnDisk, N_("the piece cannot be found on the disk")},
    {ExistsAlready, N_("exists already")},
    // TRANSLATORS: {1} is why, in the system's words or the program's.
    {DiskUnreadable, N_("the disk cannot be read: {1}")},
    {ChainPastDiskEnd, N_("its cluster chain points past the end of the disk")},
    {ChainBroken, N_("its cluster chain is broken")},
    {ChainIntoAnotherFile, N_("its cluster chain runs into another file's")},
    {ChainRunsInLoop, N_("its cluster chain runs in a loop")},
    {ImageEndsInsideFile, N_("the image ends inside it")},
    {ChainEndsBeforeSize, N_("its cluster chain ends before its size")},
    // TRANSLATORS: {1} is the name of a disk image format, such as FDI or D88.
    {FileEndsBeforeDisk, N_("the {1} file ends before the disk does")},
    {SectorsNotFat, N_("its sectors are not those of a FAT disk")},
    {SectorsBeyondFloppy, N_("its sectors add up to more than any floppy")},
    {D88HoldsMore, N_("the D88 file holds something else after this disk")},
}};

// A fault's words with its detail, or its cause, in {1}; a cause they have
// no room for follows them.
std::string WithDetail(const char* words, const fat::FatReason& reason) {
  // Without a cause the detail goes into {1}; words that have no such slot come out unchanged and
  // the detail is not shown.
  if (!reason.cause) return Fill(words, {DisplayText(reason.detail)});
  const std::string cause = WordFatReason(*reason.cause, {});
  // The search runs on the translated words. With WriteProtected as the cause, ReadingFailed gives
  // "reading the medium failed: the disk is write-protected", while RootFull, having no slot,
  // gives "the root directory is full (the disk is write-protected)".
  if (std::string_view(words).find("{1}") != std::string_view::npos) return Fill(words, {cause});
  return std::string(words) + " (" + cause + ")";
}

std::string WordNotAnImage(const SourceFailure& failure) {
  const std::string why = WordFatReason(failure.fat, failure.detail);
  // damage is a second reason beside the main one; it is added in brackets only when there is one,
  // so that no empty pair of brackets appears.
  if (failure.damage.None()) {
    return Fill(Tr("{1}: not a floppy image this program can read: {2}"),
                {DisplayText(failure.path), why});
  }
  return Fill(Tr("{1}: not a floppy image this program can read: {2} ({3})"),
              {DisplayText(failure.path), why, WordFatReason(failure.damage, {})});
}

}  // namespace

// Tries its sources in a fixed order: a place is split off first, then comes the one fault that
// needs two numbers, then the table. The parameter text is the last resort, for a fault without
// words whose reason has no detail either.
std::string WordFatReason(const fat::FatReason& reason, const std::string& text) {
  if (!reason.place.empty()) {
    // The copy loses its place so that the inner call gets past this branch; with the place left
    // in, the recursion would not end. A full disk at place "B.IMG" becomes "B.IMG: the disk is
    // full".
    fat::FatReason here = reason;
    here.place.clear();
    return Fill(Tr("{1}: {2}"), {DisplayText(reason.place), WordFatReason(here, text)});
  }
  // Handled ahead of the table because its sentence needs both the declared count and the limit,
  // and WithDetail can fill only {1}.
  if (reason.fault == TooManyRootEntries) {
    return Fill(Tr("its boot sector declares {1} root directory entries; no floppy has more "
                   "than {2}"),
                {std::to_string(reason.count), std::to_string(fat::kMaxRootEntries)});
  }
  const auto found = std::find_if(kFatWords.begin(), kFatWords.end(),
                                  [&](const auto& words) { return words.first == reason.fault; });
  // The reason's own detail wins over the caller's text, and both are shown without translation.
  if (found == kFatWords.end()) return DisplayText(reason.detail.empty() ? text : reason.detail);
  return WithDetail(Tr(found->second), reason);
}

// Each fault returns its whole sentence, path included. None breaks out to the empty string at the
// end, so a caller gets no words when there was no failure.
std::string WordSourceFailure(const SourceFailure& failure) {
  const std::string path = DisplayText(failure.path);
  switch (failure.fault) {
    case SourceFault::NeitherFolderNorImage:
      return Fill(Tr("{1}: neither a folder nor an image file"), {path});
    case SourceFault::CannotOpen:
      return Fill(Tr("{1}: cannot be opened"), {path});
    case SourceFault::TooLarge:
      return Fill(Tr("{1}: larger than any disk image"), {path});
    case SourceFault::NotAnImage:
      // The failure is passed whole, since this wording also needs damage and prepares the path
      // for display itself.
      return WordNotAnImage(failure);
    case SourceFault::Unreadable:
      return Fill(Tr("{1}: not a floppy image this program can read: cannot be read: {2}"),
                  {path, WordFatReason(failure.fat, failure.detail)});
    case SourceFault::None:
      break;
  }
  return {};
}

}  // namespace vellisk::cli
