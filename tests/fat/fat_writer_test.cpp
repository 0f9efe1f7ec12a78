// The writer against independent judges: every image it makes passes
// `fsck.fat -n`, mtools reads each file back byte for byte, and mdir shows
// the 8.3 and long names Windows would give.
#include "formats/fat/fat_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#include "formats/fat/disk_format.h"
#include "formats/fat/fat_volume.h"
#include "platform/files/native_text.h"
#include "tests/fat/support/fat_images.h"
#include "tests/fat/support/fooling_images.h"
#include "tests/fat/support/recording_device.h"
#include "tests/support/shell_quoted.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

// 2024-05-17 12:34:28 as MS-DOS packs it.
constexpr std::uint32_t kTime = (44u << 25 | 5u << 21 | 17u << 16) | (12u << 11 | 34u << 5 | 14u);

std::string RandomText(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

Image Blank(fat::DiskKind kind) {
  fat::MemoryDevice device(Image(fat::GeometryOf(kind).ImageBytes()));
  fat::FormatVolume(device, kind, 0x1234ABCD);
  return device.Bytes();
}

std::optional<std::string> Cp932(std::string_view c) {
  return files::HeaderNameFromNative(c, "CP932");
}

// In blocks of 1000 bytes, so that clusters fill across calls.
void AddFile(fat::VolumeWriter& writer, const ImageFile& file) {
  writer.Create(file.name, kTime);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.bytes.data());
  for (std::size_t at = 0; at < file.bytes.size(); at += 1000) {
    writer.Write(std::span(bytes + at, std::min<std::size_t>(1000, file.bytes.size() - at)));
  }
  writer.Finish();
}

Image WithFiles(Image image, const std::vector<ImageFile>& files,
                const fat::CharEncoder& encoder = fat::AsciiEncoder) {
  fat::MemoryDevice device(std::move(image));
  fat::VolumeWriter writer(device, encoder);
  for (const ImageFile& file : files) AddFile(writer, file);
  return device.Bytes();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the judges say of one image, saved to a scratch folder.
class Judged {
 public:
  explicit Judged(const Image& image) : FPath(FScratch / "disk.img") { SaveImage(FPath, image); }

  void ExpectSound() const {
    const ToolRun fsck = RunTool("fsck.fat -n " + ShellQuoted(FPath));
    EXPECT_EQ(fsck.status, 0) << fsck.output;
  }
  std::string Mcopied(const std::string& name) const {
    const std::string out = FScratch / "out";
    std::remove(out.c_str());
    const ToolRun run = RunTool(Mtools("mcopy -n", FPath) + " " + ShellQuoted("::/" + name) + " " +
                                ShellQuoted(out));
    EXPECT_EQ(run.status, 0) << name << ": " << run.output;
    return ReadFile(out);
  }
  std::string Mdir() const { return RunTool(Mtools("mdir", FPath) + " ::/").output; }

 private:
  TempFolder FScratch;
  std::string FPath;
};

struct Kind {
  fat::DiskKind kind;
  // The boot sector as DOS wrote it for this disk (offsets 11 to 26).
  std::uint32_t sectorBytes, clusterSectors, reserved, fats, rootEntries, totalSectors, media,
      fatSectors, trackSectors, heads;
  std::size_t imageBytes;
  std::uint32_t pieceBytes;
};

const Kind kKinds[] = {
    {fat::DiskKind::Floppy1440, 512, 1, 1, 2, 224, 2880, 0xF0, 9, 18, 2, 1474560, 1410 * 1024},
    {fat::DiskKind::Floppy720, 512, 2, 1, 2, 112, 1440, 0xF9, 3, 9, 2, 737280, 705 * 1024},
    {fat::DiskKind::Floppy1250, 1024, 1, 1, 2, 192, 1232, 0xFE, 2, 8, 2, 1261568, 1024 * 1024},
    {fat::DiskKind::Floppy2880, 512, 2, 1, 2, 240, 5760, 0xF0, 9, 36, 2, 2949120, 1410 * 1024},
};

void PrintTo(const Kind& kind, std::ostream* out) {
  *out << fat::GeometryOf(kind.kind).name;
}

class DiskKindTest : public ::testing::TestWithParam<Kind> {};

std::uint32_t U16At(const Image& image, std::size_t at) {
  return image.at(at) | image.at(at + 1) << 8;
}

TEST_P(DiskKindTest, ABlankDiskHasExactlyTheBootSectorOfItsKind) {
  const Kind& k = GetParam();
  const Image image = Blank(k.kind);
  ASSERT_EQ(image.size(), k.imageBytes);
  EXPECT_EQ(U16At(image, 11), k.sectorBytes);
  EXPECT_EQ(image[13], k.clusterSectors);
  EXPECT_EQ(U16At(image, 14), k.reserved);
  EXPECT_EQ(image[16], k.fats);
  EXPECT_EQ(U16At(image, 17), k.rootEntries);
  EXPECT_EQ(U16At(image, 19), k.totalSectors);
  EXPECT_EQ(image[21], k.media);
  EXPECT_EQ(U16At(image, 22), k.fatSectors);
  EXPECT_EQ(U16At(image, 24), k.trackSectors);
  EXPECT_EQ(U16At(image, 26), k.heads);
  EXPECT_EQ(fat::GeometryOf(k.kind).pieceBytes, k.pieceBytes);
  Judged(image).ExpectSound();
}

// A first piece fills a disk: the piece size and its 1024-byte header.
TEST_P(DiskKindTest, AFullFirstPieceAndItsNeighboursComeBackThroughMtools) {
  const Kind& k = GetParam();
  const std::vector<ImageFile> files = {
      {"photo.000", RandomText(k.pieceBytes + 1024 - 5000, 1)},
      {"a piece with a long name.001", RandomText(3001, 2)},
      {"empty.002", ""},
  };
  fat::MemoryDevice device(Blank(k.kind));
  fat::VolumeWriter writer(device, fat::AsciiEncoder);
  ASSERT_GE(writer.FreeBytes(), k.pieceBytes + 1024u);
  for (const ImageFile& file : files) AddFile(writer, file);

  const Judged judged(device.Bytes());
  judged.ExpectSound();
  for (const ImageFile& file : files)
    EXPECT_TRUE(judged.Mcopied(file.name) == file.bytes) << file.name;
}

INSTANTIATE_TEST_SUITE_P(Floppies, DiskKindTest, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                           std::string name(fat::GeometryOf(info.param.kind).name);
                           std::replace(name.begin(), name.end(), '.', '_');
                           return "Disk" + name;
                         });

TEST(FatWriter, ShortAndLongNamesAreTheOnesWindowsGives) {
  struct Name {
    const char* longName;
    const char* mdirShort;  // as mdir lists it: base, a space, extension
    bool hasLongName;
  };
  const Name names[] = {
      {"photo.000", "photo    000", false},
      {"PHOTO.001", "PHOTO    001", false},
      {"Photo.002", "PHOTO    002", true},
      {"a very long name.000", "AVERYL~1 000", true},
      {"a very long name again.000", "AVERYL~2 000", true},
      {"data.tar.000", "DATATA~1 000", true},
      {".hidden.000", "HIDDEN~1 000", true},
      {"x+y.000", "X_Y~1    000", true},
      {"名前.000", "__~1     000", true},
      {"long.extension", "LONG~1   EXT", true},
  };
  std::vector<ImageFile> files;
  for (const Name& name : names) files.push_back({name.longName, name.longName});
  const Judged judged(WithFiles(Blank(fat::DiskKind::Floppy1440), files));

  judged.ExpectSound();
  const std::string listing = judged.Mdir();
  for (const Name& name : names) {
    SCOPED_TRACE(name.longName);
    const std::string line = std::string(name.mdirShort) + " ";
    const std::size_t at = listing.find(line);
    ASSERT_NE(at, std::string::npos) << listing;
    const std::string rest = listing.substr(at, listing.find('\n', at) - at);
    EXPECT_EQ(rest.ends_with(std::string("  ") + name.longName), name.hasLongName) << rest;
    EXPECT_EQ(judged.Mcopied(name.longName), name.longName);
  }
}

// Shift-JIS short names: cut at a whole character; a character whose second
// byte is "\" (ソ) replaced, since fsck.fat and code-page-blind tools take it
// for a path separator, so that only the long name spells it.
TEST(FatWriter, ShortNamesInTheHeadersCodePage) {
  const Image image =
      WithFiles(Blank(fat::DiskKind::Floppy1250),
                {{"長いファイル名のピース.000", "long"}, {"ソフト.001", "sofuto"}}, Cp932);
  const fat::Volume volume(image);

  ASSERT_EQ(volume.Root().size(), 2u);
  EXPECT_EQ(volume.Root()[0].shortBase, *Cp932("長") + *Cp932("い") + *Cp932("フ") + "~1");
  EXPECT_EQ(volume.Root()[0].longName, "長いファイル名のピース.000");
  EXPECT_EQ(volume.Root()[1].shortBase, "_" + *Cp932("フ") + *Cp932("ト") + "~1");
  EXPECT_EQ(volume.Root()[1].longName, "ソフト.001");
  const Judged judged(image);
  judged.ExpectSound();
  EXPECT_EQ(judged.Mcopied("長いファイル名のピース.000"), "long");
}

// Data, then both FAT copies' first sector, then the root's first sector,
// then one flush: nothing else of the disk is touched.
TEST(FatWriter, WritesOnlyTheSectorsThatChangeAndFlushesLast) {
  RecordingDevice device(Blank(fat::DiskKind::Floppy1440));
  fat::VolumeWriter writer(device, fat::AsciiEncoder);
  AddFile(writer, {"piece.000", RandomText(3 * 512 + 10, 3)});

  std::vector<std::uint64_t> sectors;
  for (const RecordingDevice::Event& event : device.Events()) {
    for (std::uint64_t at = event.offset; at < event.offset + event.bytes; at += 512)
      sectors.push_back(at / 512);
  }
  // 1.44 MB: FATs at sectors 1 and 10, root at 19, data from 33.
  const std::vector<std::uint64_t> expected = {33, 34, 35, 36, 1, 10, 19};
  EXPECT_EQ(sectors, expected);
  ASSERT_FALSE(device.Events().empty());
  EXPECT_TRUE(device.Events().back().flush);
  EXPECT_EQ(device.Events().size(), device.Writes() + 1);
}

TEST(FatWriter, AddsToAnImageThatMtoolsFilledAndReusesDeletedEntries) {
  Image image = MakeImage("1440", {{"old one.000", RandomText(5000, 4)}, {"B.001", "bee"}});
  const std::size_t deleted = ShortEntryOffset(image, "B       001");
  for (const std::size_t copy : {0, 1}) SetFat12Entry(image, FirstCluster(image, deleted), 0, copy);
  image[deleted] = 0xE5;
  const ImageFile added = {"新しいピース.002", RandomText(20000, 5)};
  const Judged judged(WithFiles(image, {added}, Cp932));

  judged.ExpectSound();
  EXPECT_TRUE(judged.Mcopied(added.name) == added.bytes);
  EXPECT_TRUE(judged.Mcopied("old one.000") == RandomText(5000, 4));
}

// A lone long-name fragment (which fsck.fat only warns of) before a deleted
// entry: the new file goes elsewhere, so that no reader that takes the
// fragment as a long name can give it to the new file.
TEST(FatWriter, ANewFileNeverStandsRightAfterALongNamePart) {
  const Image image = LongNameBeforeAFreeSlot("MEMO    000", false);
  const Judged before(image);
  before.ExpectSound();

  const Image after = WithFiles(image, {{"memo.000", "new piece"}});
  const Judged judged(after);

  const std::size_t fragment = ShortEntryOffset(image, "A       TXT") + kEntry;
  EXPECT_EQ(after[fragment + kEntry], 0xE5);  // the slot after it stays deleted

  judged.ExpectSound();
  const std::string listing = judged.Mdir();
  EXPECT_EQ(listing.find("evil"), std::string::npos) << listing;
  EXPECT_NE(listing.find("memo     000"), std::string::npos) << listing;
  EXPECT_EQ(judged.Mcopied("memo.000"), "new piece");
}

// One large write over free clusters that lie in several runs, as a split's
// moves meet a disk with deleted files on it.
TEST(FatWriter, OneWriteFillsScatteredFreeClustersInOrder) {
  Image image = MakeImage("1440", {{"a.000", RandomText(3000, 7)},
                                   {"b.001", RandomText(2000, 8)},
                                   {"c.002", RandomText(600, 9)},
                                   {"d.003", RandomText(4000, 10)}});
  // Deleted as DOS deletes: the entry marked, the chain (written
  // contiguously by mcopy: 4 and 8 clusters of 512 bytes) set free.
  for (const auto& [name, clusters] : {std::pair{"B       001", 4u}, {"D       003", 8u}}) {
    const std::size_t entry = ShortEntryOffset(image, name);
    for (std::uint32_t c = FirstCluster(image, entry), n = 0; n < clusters; ++c, ++n) {
      for (const std::size_t copy : {0, 1}) SetFat12Entry(image, c, 0, copy);
    }
    image[entry] = 0xE5;
  }
  const std::string piece = RandomText(200000, 11);
  fat::MemoryDevice device(std::move(image));
  fat::VolumeWriter writer(device, fat::AsciiEncoder);
  writer.Create("big.004", kTime);
  writer.Write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
  writer.Finish();

  const Judged judged(device.Bytes());
  judged.ExpectSound();
  EXPECT_TRUE(judged.Mcopied("big.004") == piece);
  EXPECT_TRUE(judged.Mcopied("c.002") == RandomText(600, 9));
}

TEST(FatWriter, ANameAlreadyThereIsRefusedWhateverItsCase) {
  RecordingDevice device(
      WithFiles(Blank(fat::DiskKind::Floppy720), {{"photo.000", "x"}, {"A Long Name.001", "y"}}));
  fat::VolumeWriter writer(device, fat::AsciiEncoder);
  for (const char* name : {"PHOTO.000", "Photo.000", "a long name.001"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(writer.Exists(name));
    EXPECT_THROW(writer.Create(name, kTime), fat::FatError);
  }
  EXPECT_FALSE(writer.Exists("photo.001"));
  EXPECT_EQ(device.Writes(), 0u);
}

TEST(FatWriter, AFullRootDirectoryIsRefusedBeforeAnythingIsWritten) {
  // 720K: 112 root entries; 111 short names leave room for one 8.3 entry
  // but not for a long name's three.
  std::vector<ImageFile> files;
  for (int i = 0; i < 111; ++i) files.push_back({"F" + std::to_string(i) + ".000", "x"});
  RecordingDevice device(WithFiles(Blank(fat::DiskKind::Floppy720), files));
  fat::VolumeWriter writer(device, fat::AsciiEncoder);

  try {
    writer.Create("a name long enough for two parts.000", kTime);
    ADD_FAILURE() << "accepted";
  } catch (const fat::FatError& e) {
    EXPECT_STREQ(e.what(), "the root directory is full");
  }
  EXPECT_EQ(device.Writes(), 0u);
  AddFile(writer, {"LAST.000", "fits"});
  EXPECT_THROW(writer.Create("ONEMORE.000", kTime), fat::FatError);
  Judged(device.Bytes()).ExpectSound();
}

TEST(FatWriter, APieceLargerThanTheDiskLeavesItsFatAndDirectoryAlone) {
  const Image before = Blank(fat::DiskKind::Floppy720);
  RecordingDevice device(before);
  fat::VolumeWriter writer(device, fat::AsciiEncoder);
  const std::string piece = RandomText(static_cast<std::size_t>(writer.FreeBytes()) + 1, 6);

  writer.Create("big.000", kTime);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(piece.data());
  // The last byte waits in memory for its cluster until the file is finished.
  EXPECT_THROW(
      {
        writer.Write(std::span(bytes, piece.size()));
        writer.Finish();
      },
      fat::FatError);

  const std::size_t dataOffset = LayoutOf(before).dataOffset;
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(dataOffset),
                         device.Bytes().begin()));
  for (const RecordingDevice::Event& event : device.Events()) EXPECT_GE(event.offset, dataOffset);
  // The writer is usable again, and the clusters it had taken are free.
  AddFile(writer, {"small.000", "fits"});
  const Judged judged(device.Bytes());
  judged.ExpectSound();
  EXPECT_EQ(judged.Mcopied("small.000"), "fits");
}

TEST(FatWriter, NamesNoFatVolumeCanHoldAreRefused) {
  fat::MemoryDevice device(Blank(fat::DiskKind::Floppy1440));
  fat::VolumeWriter writer(device, fat::AsciiEncoder);
  for (const std::string& name : {std::string(""), std::string("a:b.000"), std::string("end."),
                                  std::string(256, 'x'), std::string("\xFF\xFE.000")}) {
    SCOPED_TRACE(name);
    EXPECT_THROW(writer.Create(name, kTime), fat::FatError);
  }
  EXPECT_TRUE(device.Bytes() == Blank(fat::DiskKind::Floppy1440));
}

}  // namespace
}  // namespace vellisk::test
