// The image reader on well-formed images: names and bytes as written.
#include "formats/fat/fat_volume.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/fat/support/fat_images.h"

namespace vellisk::test {
namespace {

// The standard fixes the output of mt19937, so a seed gives the same bytes on every platform. They
// take any value, zero included, which shows up code that treats contents as text.
std::string RandomText(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Matches the long name exactly, case included. An entry with only a short name has an empty
// longName and is not found. The pointer leads into the volume's list, so the volume must outlive
// it.
const fat::DirEntry* Named(const fat::Volume& volume, const std::string& name) {
  for (const fat::DirEntry& entry : volume.Root()) {
    if (entry.longName == name) return &entry;
  }
  return nullptr;
}

std::string Bytes(const fat::FileData& data) {
  return std::string(data.bytes.begin(), data.bytes.end());
}

// Floppy formats old PCs wrote: PC/AT 1.44 MB, PC-98 1.2 MB with 1024-byte
// sectors, a 160 KB disk, and FAT16 on a 2.88 MB image.
class FormatTest : public ::testing::TestWithParam<const char*> {};

// The sizes reach the edges: 70000 bytes need 69 sectors of 1024 or 137 of 512, 1025 is one byte
// more than a 1024-byte sector, and the empty file has no data to read.
TEST_P(FormatTest, LongJapaneseNamesAndTheirBytesComeBack) {
  const std::vector<ImageFile> files = {
      {"長いファイル名のテスト用ピース.000", RandomText(70000, 1)},
      {"ソフト.001", RandomText(1025, 2)},
      {"空.002", ""},
  };
  const fat::Volume volume(MakeImage(GetParam(), files));

  // Looking up each name would not notice an extra entry, such as a stray long-name part, but the
  // count does.
  ASSERT_EQ(volume.Root().size(), files.size());
  for (const ImageFile& file : files) {
    const fat::DirEntry* entry = Named(volume, file.name);
    ASSERT_NE(entry, nullptr) << file.name;
    const fat::FileData data = volume.Read(*entry);
    EXPECT_TRUE(data.Whole()) << data.damage;
    EXPECT_TRUE(Bytes(data) == file.bytes) << file.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Floppies, FormatTest,
                         ::testing::Values("1440", "-S 1024 1232", "160", "-F 16 -s 1 2880"));

TEST(FatDirectory, ShortNamesKeepTheirBytesAndCaseFlags) {
  Image image = MakeImage("1440", {{"x.000", "lower"},
                                   {"A.001", "upper"},
                                   {"B.002", "kanji"},
                                   {"C.003", "e5"},
                                   {"D.004", "deleted"}});
  // As a Japanese DOS writes "ソフト.002", and a name whose first byte is 0xE5.
  const std::string sofuto = "\x83\x5C\x83\x74\x83\x67  002";
  // Exactly the 11 name bytes are replaced: six of Shift-JIS, two spaces of padding and the
  // extension. The rest of the entry, with its first cluster and size, stays.
  std::copy(sofuto.begin(), sofuto.end(), image.begin() + ShortEntryOffset(image, "B       002"));
  // A first byte of 0xE5 marks a deleted entry, so a name that really starts with it is stored
  // with 0x05, and the reader must turn it back.
  const std::string e5 = "\x05\x40      003";
  std::copy(e5.begin(), e5.end(), image.begin() + ShortEntryOffset(image, "C       003"));
  image[ShortEntryOffset(image, "D       004")] = 0xE5;

  const fat::Volume volume(image);

  // Five files were written and one is now deleted.
  ASSERT_EQ(volume.Root().size(), 4u);
  const auto& root = volume.Root();
  EXPECT_EQ(root[0].shortBase, "X");
  // The base is stored as "X" either way; only the flag tells "x.000" from "A.001".
  EXPECT_TRUE(root[0].lowerBase);
  EXPECT_EQ(root[1].shortBase, "A");
  EXPECT_FALSE(root[1].lowerBase);
  EXPECT_EQ(root[2].shortBase, "\x83\x5C\x83\x74\x83\x67");
  EXPECT_EQ(root[2].shortExt, "002");
  EXPECT_EQ(root[3].shortBase, "\xE5\x40");
  for (const fat::DirEntry& entry : root) EXPECT_EQ(entry.longName, "");
  EXPECT_EQ(Bytes(volume.Read(root[2])), "kanji");
}

// Each long-name part carries a checksum of the short name it belongs to. Changing the short name
// alone breaks that link, and the reader must then drop the long name but keep the file.
TEST(FatDirectory, ALongNameWhoseShortEntryChangedIsDropped) {
  Image image = MakeImage("1440", {{"長い名前.000", "data"}});
  const fat::Volume intact(image);
  ASSERT_EQ(intact.Root().at(0).longName, "長い名前.000");
  // Rebuilds the 11 bytes as they stand on disk, with the base padded to eight, because
  // ShortEntryOffset searches for that form.
  const std::string alias =
      intact.Root()[0].shortBase + std::string(8 - intact.Root()[0].shortBase.size(), ' ') + "000";

  image[ShortEntryOffset(image, alias)] ^= 0x01;  // another 8.3 name now
  const fat::Volume changed(image);

  ASSERT_EQ(changed.Root().size(), 1u);
  EXPECT_EQ(changed.Root()[0].longName, "");
  EXPECT_EQ(Bytes(changed.Read(changed.Root()[0])), "data");
}

TEST(Utf16, SurrogatePairsDecodeAndLoneHalvesAreRefused) {
  // U+1F600 is the pair D83D DE00: 0x10000 + 0x3D * 0x400 + 0x200.
  EXPECT_EQ(fat::Utf8FromUtf16(u"a\U0001F600ソ"), "a\xF0\x9F\x98\x80ソ");
  // A high half with nothing after it, then a low half with no high half before it.
  EXPECT_EQ(fat::Utf8FromUtf16(std::u16string(1, char16_t{0xD800})), std::nullopt);
  EXPECT_EQ(fat::Utf8FromUtf16(std::u16string(1, char16_t{0xDC00}) + u"a"), std::nullopt);
}

}  // namespace
}  // namespace vellisk::test
