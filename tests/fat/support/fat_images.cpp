/*
 * Makes FAT images with mkfs.fat and mcopy, edits them at byte offsets to damage them in chosen
 * ways, and wraps raw images as FDI, DIM or D88. The editing helpers find their place through
 * LayoutOf, which reads the boot sector anew on each call, so a change to the boot sector moves
 * whatever is looked up after it. The container builders take their geometry from the same sector
 * and leave the raw image unchanged.
 */
#include "tests/fat/support/fat_images.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/shell_quoted.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

void Shell(const std::string& command) {
  // A failed ASSERT leaves only this function. The caller runs on with the test marked as failed.
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::uint32_t U16(const Image& image, std::size_t at) {
  // Low byte first: 0x00 then 0x02 gives 0x0200, or 512.
  return image.at(at) | image.at(at + 1) << 8;
}

void PutU16(Image& image, std::size_t at, std::uint32_t value) {
  // Bits above the sixteenth are dropped, which SetFat12Entry relies on when it shifts a value up
  // by four.
  image.at(at) = static_cast<std::uint8_t>(value);
  image.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

Image MakeImage(const std::string& mkfsArgs, const std::vector<ImageFile>& files) {
  const TempFolder scratch;
  const std::string image = scratch / "disk.img";
  // With -C mkfs.fat creates the file itself and needs a size in blocks among mkfsArgs.
  Shell("mkfs.fat -C " + ShellQuoted(image) + " " + mkfsArgs + " >/dev/null");
  for (const ImageFile& file : files) {
    const std::string path = scratch / file.name;
    // The stream is a temporary, closed at the end of the statement, so mcopy finds the whole file
    // on disk.
    std::ofstream(path, std::ios::binary) << file.bytes;
    Shell("MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 mcopy -i " + ShellQuoted(image) + " " +
          ShellQuoted(path) + " ::/");
  }
  std::ifstream in(image, std::ios::binary);
  return Image(std::istreambuf_iterator<char>(in), {});
}

void SaveImage(const std::string& path, const Image& image) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
}

// Needs a boot sector with a sector size other than zero. On a usual 1.44 MB disk the FATs start
// at 512, the root at 512 + 2 * 9 * 512 = 9728, and the data 224 * 32 = 7168 bytes later, at
// 16896.
ImageLayout LayoutOf(const Image& image) {
  const std::size_t sector = U16(image, 11);
  const std::size_t fatOffset = U16(image, 14) * sector;
  const std::size_t rootOffset = fatOffset + image.at(16) * U16(image, 22) * sector;
  const std::size_t rootBytes = U16(image, 17) * 32;
  // The root takes whole sectors: 100 entries are 3200 bytes, rounded up to 3584 with sectors of
  // 512.
  return {sector, sector * image.at(13), fatOffset, rootOffset,
          rootOffset + (rootBytes + sector - 1) / sector * sector};
}

std::size_t ShortEntryOffset(const Image& image, const std::string& shortName) {
  const ImageLayout layout = LayoutOf(image);
  for (std::size_t at = layout.rootOffset; at < layout.dataOffset; at += 32) {
    // Compares raw directory bytes, so the name is given padded with spaces and without a dot. A
    // shorter string matches as a prefix.
    if (std::equal(shortName.begin(), shortName.end(), image.begin() + at)) return at;
  }
  ADD_FAILURE() << "no entry " << shortName;
  // Still an offset inside the image, so the caller's next edit does not run out of range after
  // the failure.
  return layout.rootOffset;
}

std::size_t NthEntryOffset(const Image& image, std::size_t n) {
  const ImageLayout layout = LayoutOf(image);
  for (std::size_t at = layout.rootOffset; at < layout.dataOffset && image.at(at) != 0; at += 32) {
    // Deleted entries and the parts of long names are not counted. A volume label is, and n starts
    // at zero.
    if (image.at(at) == 0xE5 || (image.at(at + 11) & 0x3F) == 0x0F) continue;
    if (n-- == 0) return at;
  }
  ADD_FAILURE() << "no entry " << n;
  return layout.rootOffset;
}

std::uint32_t FirstCluster(const Image& image, std::size_t entryOffset) {
  return U16(image, entryOffset + 26);
}

void SetFirstCluster(Image& image, std::size_t entryOffset, std::uint16_t cluster) {
  PutU16(image, entryOffset + 26, cluster);
}

void SetFileSize(Image& image, std::size_t entryOffset, std::uint32_t size) {
  // The size is stored as two halves, low one first: 0x12345 becomes 0x2345 and 0x0001.
  PutU16(image, entryOffset + 28, size & 0xFFFF);
  PutU16(image, entryOffset + 30, size >> 16);
}

void SetFat12Entry(Image& image, std::uint32_t cluster, std::uint16_t value, std::size_t copy) {
  const ImageLayout layout = LayoutOf(image);
  const std::size_t fatBytes = (layout.rootOffset - layout.fatOffset) / image.at(16);
  // Entries are 12 bits, so two share three bytes. Entry 4 starts at byte 6 and takes the low 12
  // bits of the pair there, entry 5 starts at byte 7 and takes the high 12. The other four bits
  // belong to the neighbour and are kept. Only the FAT numbered by copy, from zero, is changed.
  const std::size_t at = layout.fatOffset + copy * fatBytes + cluster + cluster / 2;
  const std::uint32_t pair = U16(image, at);
  PutU16(image, at,
         cluster % 2 == 1 ? (pair & 0x000F) | value << 4 : (pair & 0xF000) | (value & 0xFFF));
}

void SetFat16Entry(Image& image, std::uint32_t cluster, std::uint16_t value) {
  // Changes the first FAT only, so any further copy keeps the old value.
  PutU16(image, LayoutOf(image).fatOffset + std::size_t{cluster} * 2, value);
}

std::size_t DataOffset(const Image& image, std::size_t entryOffset, std::size_t offset) {
  const ImageLayout layout = LayoutOf(image);
  // Data clusters are numbered from 2, so the entry must have a first cluster of at least 2, which
  // an empty file has not. The chain is not followed: an offset past the first cluster is right
  // only where the file lies in one run.
  return layout.dataOffset + (FirstCluster(image, entryOffset) - 2) * layout.clusterBytes + offset;
}

}  // namespace vellisk::test

namespace vellisk::test {
namespace {

void Put32(Image& image, std::size_t at, std::uint32_t value) {
  PutU16(image, at, value & 0xFFFF);
  PutU16(image, at + 2, value >> 16);
}

struct Geometry {
  std::size_t sectorBytes, trackSectors, heads, cylinders;
};

Geometry GeometryOf(const Image& raw) {
  const std::size_t sector = U16(raw, 11);
  const std::size_t track = U16(raw, 24);
  const std::size_t heads = U16(raw, 26);
  // For 1474560 bytes with 18 sectors of 512 and 2 heads this gives 80 cylinders.
  return {sector, track, heads, raw.size() / (sector * track * heads)};
}

}  // namespace

ToolRun RunTool(const std::string& command) {
  ToolRun run{-1, ""};
  // Error output is joined to the normal output, so a failed check can show the tool's own
  // message.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  while (const std::size_t got = fread(buffer, 1, sizeof buffer, pipe))
    run.output.append(buffer, got);
  // This is the wait status and not the bare exit code: zero means success, but an exit code of 1
  // arrives as 256 on Linux.
  run.status = pclose(pipe);
  return run;
}

std::string Mtools(const std::string& tool, const std::string& imagePath) {
  // The tool may bring its options along, as in "mcopy -n". The caller adds the paths inside the
  // image after this.
  return "MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8 " + tool + " -i " + ShellQuoted(imagePath);
}

Image AsFdi(const Image& raw) {
  const Geometry g = GeometryOf(raw);
  Image fdi(4096);
  Put32(fdi, 4, g.sectorBytes == 1024 ? 0x90 : 0x30);
  // The header gives its own length, and the raw sectors follow it unchanged from byte 4096.
  Put32(fdi, 8, 4096);
  Put32(fdi, 12, static_cast<std::uint32_t>(raw.size()));
  Put32(fdi, 16, static_cast<std::uint32_t>(g.sectorBytes));
  Put32(fdi, 20, static_cast<std::uint32_t>(g.trackSectors));
  Put32(fdi, 24, static_cast<std::uint32_t>(g.heads));
  Put32(fdi, 28, static_cast<std::uint32_t>(g.cylinders));
  fdi.insert(fdi.end(), raw.begin(), raw.end());
  return fdi;
}

Image AsDim(const Image& raw, std::uint8_t type, const std::vector<std::size_t>& absentTracks) {
  const Geometry g = GeometryOf(raw);
  const std::size_t trackBytes = g.sectorBytes * g.trackSectors;
  const std::size_t tracks = raw.size() / trackBytes;
  Image dim(256);
  dim[0] = type;
  const std::string signature = "DIFC HEADER  ";
  std::copy(signature.begin(), signature.end(), dim.begin() + 0xAB);
  for (std::size_t t = 0; t < tracks; ++t) {
    const bool absent =
        std::find(absentTracks.begin(), absentTracks.end(), t) != absentTracks.end();
    // An absent track has a zero here and takes no space, so later tracks move up: without track
    // 1, track 2 starts at 256 + trackBytes. The flags reach the signature at 0xAB after 170
    // tracks.
    dim.at(1 + t) = absent ? 0 : 1;
    if (absent) continue;
    const auto from = raw.begin() + static_cast<std::ptrdiff_t>(t * trackBytes);
    dim.insert(dim.end(), from, from + static_cast<std::ptrdiff_t>(trackBytes));
  }
  return dim;
}

Image AsD88(const std::vector<Image>& raws) {
  Image file;
  for (const Image& raw : raws) {
    const Geometry g = GeometryOf(raw);
    const std::size_t tracks = g.cylinders * g.heads;
    // The header is 0x20 bytes and a table of 164 offsets of 4 bytes, 688 in all, so a disk can
    // have no more than 164 tracks.
    Image disk(0x2B0);
    disk[0x1B] = 0x20;
    std::vector<std::size_t> order(tracks);
    // Tracks are stored last to first, and the sectors in them too, so a reader must go by the
    // table and the sector numbers and not by position.
    for (std::size_t t = 0; t < tracks; ++t) order[t] = tracks - 1 - t;
    for (const std::size_t t : order) {
      // Taken before the track's sectors are added, and counted from the start of this disk, not
      // of the file, so several disks can be joined unchanged.
      Put32(disk, 0x20 + 4 * t, static_cast<std::uint32_t>(disk.size()));
      for (std::size_t s = g.trackSectors; s-- > 0;) {
        Image record(16);
        record[0] = static_cast<std::uint8_t>(t / g.heads);
        record[1] = static_cast<std::uint8_t>(t % g.heads);
        record[2] = static_cast<std::uint8_t>(s + 1);
        // The code n stands for 128 << n bytes: 3 is 1024 and 2 is 512.
        record[3] = g.sectorBytes == 1024 ? 3 : 2;
        PutU16(record, 4, static_cast<std::uint32_t>(g.trackSectors));
        PutU16(record, 0x0E, static_cast<std::uint32_t>(g.sectorBytes));
        const auto from =
            raw.begin() + static_cast<std::ptrdiff_t>((t * g.trackSectors + s) * g.sectorBytes);
        record.insert(record.end(), from, from + static_cast<std::ptrdiff_t>(g.sectorBytes));
        disk.insert(disk.end(), record.begin(), record.end());
      }
    }
    // The full size is known only once the last track is in. A reader finds the next disk by it.
    Put32(disk, 0x1C, static_cast<std::uint32_t>(disk.size()));
    file.insert(file.end(), disk.begin(), disk.end());
  }
  return file;
}

}  // namespace vellisk::test
