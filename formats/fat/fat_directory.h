#pragma once
// Directory entries of a FAT volume, with their VFAT long names.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vellisk::fat {

struct DirEntry {
  // UTF-8; empty when the entry has no long name (or one that fails its
  // checksum or does not decode).
  std::string longName;
  // The 8.3 name's bytes as stored (in the writer's code page), trailing
  // spaces removed and a leading 0x05 turned back into 0xE5.
  std::string shortBase;
  std::string shortExt;
  // Windows NT's flags for an all-lower-case base or extension.
  bool lowerBase = false;
  bool lowerExt = false;
  std::uint8_t attributes = 0;
  std::uint32_t firstCluster = 0;
  std::uint32_t size = 0;

  bool IsDirectory() const { return (attributes & 0x10) != 0; }
};

constexpr std::size_t kEntryBytes = 32;

// The marks a directory entry's first byte and attributes carry, shared by
// the reader, the writer and the volume check.
constexpr std::uint8_t kEndOfDirectory = 0x00;
constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::uint8_t kKanjiE5 = 0x05;  // a name whose first byte really is 0xE5
constexpr std::uint8_t kVolumeLabel = 0x08;
constexpr std::uint8_t kLongNamePart = 0x0F;
constexpr std::uint8_t kLastLongPart = 0x40;
constexpr std::size_t kCharsPerPart = 13;
// Where the 13 UTF-16 characters of a long-name part sit in its entry.
constexpr std::size_t kCharOffsets[kCharsPerPart] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

// The entries of one directory region, in order, up to its end marker.
// Deleted entries and the volume label are left out.
std::vector<DirEntry> ParseDirectory(std::span<const std::uint8_t> region);

// UTF-16 as UTF-8, or nothing when a surrogate stands unpaired.
std::optional<std::string> Utf8FromUtf16(const std::u16string& text);

}  // namespace vellisk::fat
