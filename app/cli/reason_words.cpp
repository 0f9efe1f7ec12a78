#include "app/cli/reason_words.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/cli/display_text.h"
#include "app/cli/language.h"

namespace vellisk::cli {
namespace {

using enum fat::FatFault;
using files::DisplayText;

constexpr std::array<std::pair<fat::FatFault, const char*>, 33> kFatWords{{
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
}};

std::string WordNotAnImage(const SourceFailure& failure) {
  const std::string why = WordFatReason(failure.fat, failure.detail);
  if (failure.damage.empty()) {
    return Fill(Tr("{1}: not a floppy image this program can read: {2}"),
                {DisplayText(failure.path), why});
  }
  return Fill(Tr("{1}: not a floppy image this program can read: {2} ({3})"),
              {DisplayText(failure.path), why, DisplayText(failure.damage)});
}

}  // namespace

std::string WordFatReason(const fat::FatReason& reason, const std::string& text) {
  if (reason.fault == TooManyRootEntries) {
    return Fill(Tr("its boot sector declares {1} root directory entries; no floppy has more "
                   "than {2}"),
                {std::to_string(reason.count), std::to_string(fat::kMaxRootEntries)});
  }
  const auto found = std::find_if(kFatWords.begin(), kFatWords.end(),
                                  [&](const auto& words) { return words.first == reason.fault; });
  return found == kFatWords.end() ? DisplayText(text) : Tr(found->second);
}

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
      return WordNotAnImage(failure);
    case SourceFault::Unreadable:
      return Fill(Tr("{1}: not a floppy image this program can read: cannot be read: {2}"),
                  {path, DisplayText(failure.detail)});
    case SourceFault::None:
      break;
  }
  return {};
}

}  // namespace vellisk::cli
