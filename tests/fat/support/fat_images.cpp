#include "tests/fat/support/fat_images.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/support/shell_quoted.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

void Shell(const std::string& command) {
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

std::uint32_t U16(const Image& image, std::size_t at) {
  return image.at(at) | image.at(at + 1) << 8;
}

void PutU16(Image& image, std::size_t at, std::uint32_t value) {
  image.at(at) = static_cast<std::uint8_t>(value);
  image.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

}  // namespace

Image MakeImage(const std::string& mkfsArgs, const std::vector<ImageFile>& files) {
  const TempFolder scratch;
  const std::string image = scratch / "disk.img";
  Shell("mkfs.fat -C " + ShellQuoted(image) + " " + mkfsArgs + " >/dev/null");
  for (const ImageFile& file : files) {
    const std::string path = scratch / file.name;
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

ImageLayout LayoutOf(const Image& image) {
  const std::size_t sector = U16(image, 11);
  const std::size_t fatOffset = U16(image, 14) * sector;
  const std::size_t rootOffset = fatOffset + image.at(16) * U16(image, 22) * sector;
  const std::size_t rootBytes = U16(image, 17) * 32;
  return {sector, sector * image.at(13), fatOffset, rootOffset,
          rootOffset + (rootBytes + sector - 1) / sector * sector};
}

std::size_t ShortEntryOffset(const Image& image, const std::string& shortName) {
  const ImageLayout layout = LayoutOf(image);
  for (std::size_t at = layout.rootOffset; at < layout.dataOffset; at += 32) {
    if (std::equal(shortName.begin(), shortName.end(), image.begin() + at)) return at;
  }
  ADD_FAILURE() << "no entry " << shortName;
  return layout.rootOffset;
}

std::size_t NthEntryOffset(const Image& image, std::size_t n) {
  const ImageLayout layout = LayoutOf(image);
  for (std::size_t at = layout.rootOffset; at < layout.dataOffset && image.at(at) != 0; at += 32) {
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
  PutU16(image, entryOffset + 28, size & 0xFFFF);
  PutU16(image, entryOffset + 30, size >> 16);
}

void SetFat12Entry(Image& image, std::uint32_t cluster, std::uint16_t value) {
  const std::size_t at = LayoutOf(image).fatOffset + cluster + cluster / 2;
  const std::uint32_t pair = U16(image, at);
  PutU16(image, at,
         cluster % 2 == 1 ? (pair & 0x000F) | value << 4 : (pair & 0xF000) | (value & 0xFFF));
}

void SetFat16Entry(Image& image, std::uint32_t cluster, std::uint16_t value) {
  PutU16(image, LayoutOf(image).fatOffset + std::size_t{cluster} * 2, value);
}

std::size_t DataOffset(const Image& image, std::size_t entryOffset, std::size_t offset) {
  const ImageLayout layout = LayoutOf(image);
  return layout.dataOffset + (FirstCluster(image, entryOffset) - 2) * layout.clusterBytes + offset;
}

}  // namespace vellisk::test
