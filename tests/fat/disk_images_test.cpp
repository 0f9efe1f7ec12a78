// FDI, DIM and D88 files opened to the sectors of the raw image they were
// made from, and what happens when such a file is cut short.
#include "formats/fat/disk_images.h"

#include <gtest/gtest.h>

#include <functional>

#include "formats/fat/boot_sector.h"
#include "formats/fat/fat_volume.h"
#include "tests/fat/support/fat_images.h"

namespace vellisk::test {
namespace {

// The 5000 bytes take four whole 1024-byte sectors and part of a fifth, so they cannot come back
// right from a single sector.
Image Pc98Disk() {
  return MakeImage("-S 1024 -g 2/8 1232", {{"ピース.000", std::string(5000, 'p')}});
}

// The name, fill byte and length all differ from those of Pc98Disk, so a test that holds both
// disks notices if one is returned for the other.
Image AtDisk() {
  return MakeImage("1440", {{"piece.001", std::string(7000, 'q')}});
}

// An empty root makes at(0) throw, which fails the test instead of reading past the list. Damage
// is only an EXPECT, so the bytes are still returned for the caller to compare.
std::string FirstFile(const std::vector<std::uint8_t>& sectors) {
  const fat::Volume volume(sectors);
  const fat::FileData data = volume.Read(volume.Root().at(0));
  EXPECT_TRUE(data.Whole()) << data.damage;
  return std::string(data.bytes.begin(), data.bytes.end());
}

TEST(DiskImages, EachFormatOpensToTheSectorsOfItsRawImage) {
  const Image pc98 = Pc98Disk();
  const Image at = AtDisk();
  struct Case {
    const char* what;
    Image file;
    fat::ImageFormat format;
    // A reference to one of the two locals above, which must outlive the cases; file is a copy of
    // its own.
    const Image& raw;
  };
  const Case cases[] = {
      {"raw", pc98, fat::ImageFormat::Raw, pc98},
      {"FDI of 1.25 MB", AsFdi(pc98), fat::ImageFormat::Fdi, pc98},
      {"FDI of 1.44 MB", AsFdi(at), fat::ImageFormat::Fdi, at},
      {"DIM of 1.25 MB", AsDim(pc98, 0), fat::ImageFormat::Dim, pc98},
      {"DIM of 1.44 MB", AsDim(at, 9), fat::ImageFormat::Dim, at},
      {"D88 of 1.25 MB", AsD88({pc98}), fat::ImageFormat::D88, pc98},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<fat::DiskImage> disks = fat::DisksIn(c.file);
    // Must be an ASSERT, because the lines below index disks[0].
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_EQ(disks[0].format, c.format);
    EXPECT_TRUE(disks[0].damage.None());
    // Compared inside EXPECT_TRUE so that a mismatch does not print more than a million bytes.
    EXPECT_TRUE(disks[0].sectors == c.raw);
  }
  EXPECT_EQ(FirstFile(fat::DisksIn(AsFdi(pc98))[0].sectors), std::string(5000, 'p'));
}

TEST(DiskImages, AD88FileWithSeveralDisksIsSeveralVolumes) {
  const Image first = Pc98Disk();
  const Image second = AtDisk();
  // The third disk lies behind one of another size and repeats the first, so a wrong step between
  // disks or a merging of equal ones shows.
  const std::vector<fat::DiskImage> disks = fat::DisksIn(AsD88({first, second, first}));

  ASSERT_EQ(disks.size(), 3u);
  EXPECT_TRUE(disks[0].sectors == first);
  EXPECT_TRUE(disks[1].sectors == second);
  EXPECT_TRUE(disks[2].sectors == first);
  EXPECT_EQ(FirstFile(disks[1].sectors), std::string(7000, 'q'));
}

TEST(DiskImages, ATrackADimFileLeavesOutReadsAsZeros) {
  const Image raw = AtDisk();
  // One track of one side is 9216 bytes, so the 1,474,560-byte image has tracks 0 to 159, and
  // track 100 starts at byte 921,600.
  const std::size_t track = 18 * 512;
  const fat::DiskImage disk = fat::DisksIn(AsDim(raw, 9, {100}))[0];

  // The left-out track still takes up its room; otherwise all later tracks would move forward.
  ASSERT_EQ(disk.sectors.size(), raw.size());
  Image expected = raw;
  std::fill_n(expected.begin() + 100 * track, track, 0);
  EXPECT_TRUE(disk.sectors == expected);
}

// A cut header is refused; a cut inside the sectors keeps what is there,
// in its place, and says that the disk is not whole.
TEST(DiskImages, EachFormatCutShort) {
  const Image raw = Pc98Disk();
  const std::size_t half = raw.size() / 2;
  struct Cut {
    const char* what;
    Image file;
    std::size_t length;
    const char* error;  // nullptr: opened, with damage
  };
  // The FDI header is 4096 bytes and the DIM header 256, so adding half keeps the header and the
  // first 616 of 1232 sectors. D88 puts a record before each sector, so its cut is taken from the
  // file's own size and need not fall on a sector boundary.
  const Cut cuts[] = {
      {"FDI in its header", AsFdi(raw), 1000, "FDI file ends inside its header"},
      {"FDI in its sectors", AsFdi(raw), 4096 + half, nullptr},
      {"DIM in its header", AsDim(raw, 0), 200, "DIM file ends inside its header"},
      {"DIM in its sectors", AsDim(raw, 0), 256 + half, nullptr},
      {"D88 in its header", AsD88({raw}), 0x100, "D88 file ends inside its header"},
      {"D88 in its sectors", AsD88({raw}), AsD88({raw}).size() / 2, nullptr},
  };
  for (const Cut& cut : cuts) {
    SCOPED_TRACE(cut.what);
    const Image file(cut.file.begin(), cut.file.begin() + static_cast<std::ptrdiff_t>(cut.length));
    if (cut.error != nullptr) {
      try {
        fat::DisksIn(file);
        // Reached only if DisksIn did not throw. An exception of another type is not caught here
        // and fails the test too.
        ADD_FAILURE() << "opened";
      } catch (const fat::FatError& e) {
        EXPECT_NE(std::string(e.what()).find(cut.error), std::string::npos) << e.what();
      }
      continue;
    }
    const std::vector<fat::DiskImage> disks = fat::DisksIn(file);
    ASSERT_EQ(disks.size(), 1u);
    EXPECT_NE(fat::EnglishOf(disks[0].damage).find("ends before the disk does"), std::string::npos);
    // Every sector that is there holds the raw image's bytes at its place.
    const Image& sectors = disks[0].sectors;
    std::size_t matching = 0;
    // The bound takes the shorter of the two images, since the opened one may end early, and only
    // whole sectors are compared.
    for (std::size_t at = 0; at + 1024 <= std::min(sectors.size(), raw.size()); at += 1024) {
      // A sector may be missing, and then reads as zeros, but one that is shifted or half filled
      // is neither the same nor zero and fails.
      const bool zero = std::all_of(sectors.begin() + at, sectors.begin() + at + 1024,
                                    [](std::uint8_t b) { return b == 0; });
      const bool same =
          std::equal(sectors.begin() + at, sectors.begin() + at + 1024, raw.begin() + at);
      EXPECT_TRUE(same || zero) << "sector " << at / 1024;
      matching += same ? 1 : 0;
    }
    // With no sectors at all the loop would check nothing and pass.
    EXPECT_GT(matching, 0u);
  }
}

}  // namespace
}  // namespace vellisk::test
