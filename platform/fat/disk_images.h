#pragma once
// The containers that PC-98 archives and emulators keep floppies in, each
// opened to the plain run of sectors a raw image holds, which the FAT
// reader reads. Recognised by their content, never by a file's extension:
// - FDI: a header (usually 4096 bytes) whose fields give the geometry;
// - DIM: a 256-byte header naming the disk type and the tracks stored;
// - D88: a record before each sector, tracks in any order, and possibly
//   several disks one after another;
// - anything else is taken for a raw image.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vellisk::fat {

enum class ImageFormat { raw, fdi, dim, d88 };

struct DiskImage {
  ImageFormat format = ImageFormat::raw;
  std::vector<std::uint8_t> sectors;
  // Why the disk is not whole (the file ends before it does, its sectors
  // cannot be put in order); the sectors read so far are kept.
  std::string damage;
};

std::string_view FormatName(ImageFormat format);

// The disks a file holds: one, or for a D88 file each disk in it. FatError
// when a container's own header is cut short or describes no floppy.
std::vector<DiskImage> DisksIn(std::span<const std::uint8_t> file);

}  // namespace vellisk::fat
