#include "formats/fat/directory_rules.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>

#include "formats/fat/boot_sector.h"
#include "formats/fat/fat_directory.h"

namespace vellisk::fat {
namespace {

// fsck.fat takes only kLongNamePart's exact value for a long-name part; any
// other with the label bit is a label, whose bytes must then pass as a name.
constexpr std::uint8_t kDirectory = 0x10;
constexpr std::size_t kNameBytes = 11;
constexpr char kDotName[] = ".          ";
constexpr char kDotDotName[] = "..         ";

using Entry = std::span<const std::uint8_t>;

std::uint32_t FirstClusterOf(Entry entry) {
  return static_cast<std::uint32_t>(entry[26] | entry[27] << 8);
}

std::uint32_t SizeOf(Entry entry) {
  return static_cast<std::uint32_t>(entry[28] | entry[29] << 8 | entry[30] << 16 | entry[31] << 24);
}

bool Named(Entry entry, const char* name) {
  return std::memcmp(entry.data(), name, kNameBytes) == 0;
}

// Bytes MS-DOS never puts in an 8.3 name (or a label); "." among them, so a
// name that only starts like "." or ".." is no dot entry.
bool ShowableName(Entry entry) {
  if (entry[0] == ' ') return false;
  for (std::size_t i = 0; i < kNameBytes; ++i) {
    const std::uint8_t c = entry[i];
    if ((c < 0x20 && !(i == 0 && c == kKanjiE5)) || c == 0x7F) return false;
    if (std::strchr("*?<>|\"\\/:.", c) != nullptr) return false;
  }
  return true;
}

bool IsDotEntry(Entry entry, const char* name, std::uint32_t cluster) {
  return Named(entry, name) && (entry[11] & kDirectory) != 0 && FirstClusterOf(entry) == cluster;
}

void CheckDotEntries(std::span<const std::uint8_t> region, const DirectoryPlace& place) {
  Require(region.size() >= 2 * kEntryBytes &&
              IsDotEntry(region.subspan(0, kEntryBytes), kDotName, place.own) &&
              IsDotEntry(region.subspan(kEntryBytes, kEntryBytes), kDotDotName, place.parent),
          FatFault::NoTrueDotEntries);
}

// Walks the entries in order, as fsck.fat does: past the end marker too.
class EntryRules {
 public:
  void Next(Entry entry) {
    if (entry[0] == kEndOfDirectory || entry[0] == kDeleted) {
      FPastEnd = FPastEnd || entry[0] == kEndOfDirectory;
      EndLongName();
      return;
    }
    Require(!FPastEnd, FatFault::EntriesPastEnd);
    if (entry[11] == kLongNamePart) {
      LongNamePart(entry);
    } else {
      ShortEntry(entry);
    }
  }

  void End() { EndLongName(); }

 private:
  void LongNamePart(Entry entry) {
    Require(FirstClusterOf(entry) == 0, FatFault::LongNamePartHoldsCluster);
    if (entry[0] & kLastLongPart) {
      EndLongName();
      FLongNameOpen = true;
    }
  }

  void ShortEntry(Entry entry) {
    FLongNameOpen = false;
    Require(ShowableName(entry), FatFault::ShortNameBadBytes);
    if (entry[11] & kVolumeLabel) return;
    std::array<std::uint8_t, kNameBytes> name{};
    std::copy_n(entry.begin(), kNameBytes, name.begin());
    Require(FNames.insert(name).second, FatFault::TwoEntriesSameName);
    Require(!(entry[11] & kDirectory) || SizeOf(entry) == 0, FatFault::FolderEntryHasSize);
  }

  // A long name that no file follows would name whatever is put there next.
  void EndLongName() { Require(!FLongNameOpen, FatFault::LongNameWithoutFile); }

  bool FPastEnd = false;
  bool FLongNameOpen = false;
  std::set<std::array<std::uint8_t, kNameBytes>> FNames;
};

}  // namespace

void CheckDirectoryEntries(std::span<const std::uint8_t> region, const DirectoryPlace& place) {
  std::size_t first = 0;
  if (!place.root) {
    CheckDotEntries(region, place);
    first = 2;
  }
  EntryRules rules;
  for (std::size_t at = first * kEntryBytes; at + kEntryBytes <= region.size(); at += kEntryBytes) {
    rules.Next(region.subspan(at, kEntryBytes));
  }
  rules.End();
}

}  // namespace vellisk::fat
