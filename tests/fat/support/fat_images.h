#pragma once
// Real floppy images for the tests, made by Debian's mkfs.fat and mcopy, and
// the byte patches that damage them the way old disks and bad imaging do.
#include <cstdint>
#include <string>
#include <vector>

namespace vellisk::test {

using Image = std::vector<std::uint8_t>;

struct ImageFile {
  std::string name;  // UTF-8; mcopy gives it a long name where 8.3 does not fit
  std::string bytes;
};

// A fresh image formatted by `mkfs.fat -C IMAGE ARGS` (for example "1440"
// or "-S 1024 1232"), holding `files` in its root, copied in that order.
Image MakeImage(const std::string& mkfsArgs, const std::vector<ImageFile>& files);

void SaveImage(const std::string& path, const Image& image);

// The boot sector's view of where things are.
struct ImageLayout {
  std::size_t sectorBytes;
  std::size_t clusterBytes;
  std::size_t fatOffset;
  std::size_t rootOffset;
  std::size_t dataOffset;
};
ImageLayout LayoutOf(const Image& image);

// Offset of the root directory entry whose 11 name bytes are `shortName`
// (for example "X       000"); fails the test when there is none.
std::size_t ShortEntryOffset(const Image& image, const std::string& shortName);
// Offset of the n-th file or folder entry of the root (long-name parts and
// deleted entries not counted).
std::size_t NthEntryOffset(const Image& image, std::size_t n);
std::uint32_t FirstCluster(const Image& image, std::size_t entryOffset);
void SetFirstCluster(Image& image, std::size_t entryOffset, std::uint16_t cluster);
void SetFileSize(Image& image, std::size_t entryOffset, std::uint32_t size);
// Points a FAT12 or FAT16 entry (in the first FAT, or in copy `copy`)
// elsewhere.
void SetFat12Entry(Image& image, std::uint32_t cluster, std::uint16_t value, std::size_t copy = 0);
void SetFat16Entry(Image& image, std::uint32_t cluster, std::uint16_t value);
// The file's byte at `offset` lives here in the image (no FAT walk: the
// images these tests make are written contiguously).
std::size_t DataOffset(const Image& image, std::size_t entryOffset, std::size_t offset);

}  // namespace vellisk::test

namespace vellisk::test {

// A shell command's exit status and what it printed (standard output and error).
struct ToolRun {
  int status;
  std::string output;
};
ToolRun RunTool(const std::string& command);
// The mtools command line for an image ("mcopy -i 'IMAGE'"), UTF-8 names.
std::string Mtools(const std::string& tool, const std::string& imagePath);

// The same disk in the containers of PC-98 emulators, made from a raw image
// whose boot sector gives the geometry.
Image AsFdi(const Image& raw);
// `type` is DIFC.X's disk type (0 for 1.25 MB, 9 for 1.44 MB); tracks whose
// flag is cleared in `absentTracks` are left out of the file.
Image AsDim(const Image& raw, std::uint8_t type, const std::vector<std::size_t>& absentTracks = {});
// Several disks in one D88 file, each with its tracks listed from the last
// and the sectors of each track stored in reverse, as nothing requires order.
Image AsD88(const std::vector<Image>& raws);

}  // namespace vellisk::test
