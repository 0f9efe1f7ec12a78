/*
 * Damages directory entries inside sound images by overwriting bytes in place. An image comes from
 * MakeImage, where mtools adds the folder if one is wanted; ShortEntryOffset then finds a known
 * 8.3 entry, and the patches are placed relative to it. The image keeps its size and other entries
 * stay where they are, so an offset found before a patch still holds after it.
 */
#include "tests/fat/support/fooling_images.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/support/shell_quoted.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

// Byte positions of the 13 two-byte characters; the gaps hold the attribute, type and checksum (11
// to 13) and the cluster field (26 and 27).
constexpr std::size_t kCharOffsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

std::uint8_t Checksum(const std::string& shortName) {
  std::uint8_t sum = 0;
  for (const char c : shortName.substr(0, 11)) {
    // Rotates the sum right by one bit, then adds the next byte modulo 256: a sum of 0x01 followed
    // by "A" (0x41) gives 0x80 + 0x41 = 0xC1.
    sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + static_cast<std::uint8_t>(c));
  }
  return sum;
}

}  // namespace

std::string LongNamePart(std::uint8_t order, const std::string& shortName,
                         const std::string& text) {
  std::string entry(kEntry, '\0');
  entry[0] = static_cast<char>(order);
  entry[11] = 0x0F;
  entry[13] = static_cast<char>(Checksum(shortName));
  for (std::size_t i = 0; i < 13; ++i) {
    // ASCII only; the name ends with one 0, then 0xFFFF.
    const unsigned c = i < text.size()    ? static_cast<unsigned char>(text[i])
                       : i == text.size() ? 0u
                                          : 0xFFFFu;
    entry[kCharOffsets[i]] = static_cast<char>(c & 0xFF);
    entry[kCharOffsets[i] + 1] = static_cast<char>(c >> 8);
  }
  return entry;
}

void PutEntry(Image& image, std::size_t at, const std::string& entry) {
  std::copy(entry.begin(), entry.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
}

// `elevenBytes` needs at least 11 characters. Long-name parts before the entry keep the checksum
// of the old name.
void Rename(Image& image, std::size_t entryOffset, const std::string& elevenBytes) {
  std::copy_n(elevenBytes.begin(), 11, image.begin() + static_cast<std::ptrdiff_t>(entryOffset));
}

std::size_t FolderOffset(const Image& image, std::size_t entryOffset) {
  const ImageLayout layout = LayoutOf(image);
  return layout.dataOffset + (FirstCluster(image, entryOffset) - 2) * layout.clusterBytes;
}

Image WithFolder() {
  const TempFolder scratch;
  const std::string path = scratch / "disk.img";
  SaveImage(path, MakeImage("1440", {{"a.txt", "outside"}}));
  // The temporary stream closes at the end of this statement, so the text is on disk before mcopy
  // reads it.
  std::ofstream(scratch / "inner.txt") << "inside";
  const ToolRun mmd = RunTool(Mtools("mmd", path) + " ::/SUB");
  const ToolRun copy =
      RunTool(Mtools("mcopy", path) + " " + ShellQuoted(scratch / "inner.txt") + " ::/SUB/");
  EXPECT_EQ(mmd.status + copy.status, 0) << mmd.output << copy.output;
  std::ifstream in(path, std::ios::binary);
  return Image(std::istreambuf_iterator<char>(in), {});
}

Image FolderPosingAsDot() {
  Image image = WithFolder();
  const std::size_t sub = ShortEntryOffset(image, "SUB        ");
  const auto cluster = FirstCluster(image, sub);
  Rename(image, sub, ".       X  ");
  for (const std::size_t copy : {0, 1}) SetFat12Entry(image, cluster, 0, copy);
  return image;
}

Image LongNameBeforeAFreeSlot(const std::string& shortName, bool last) {
  Image image = MakeImage("1440", {{"a.txt", "outside"}});
  const std::size_t a = ShortEntryOffset(image, "A       TXT");
  // 0x41 is part 1 with the last-part flag 0x40. The slot after A.TXT is free because it is the
  // root's one file.
  PutEntry(image, a + kEntry, LongNamePart(last ? 0x41 : 0x01, shortName, "evil.txt"));
  std::string deleted(kEntry, '\0');
  deleted.replace(0, 11, "\xE5OLD    TXT");
  PutEntry(image, a + 2 * kEntry, deleted);
  return image;
}

}  // namespace vellisk::test
