// The image reader on damaged and foreign input: it refuses what it cannot
// read, reads a broken file as far as it is whole, whatever the size of the
// reads, and never leaves the image.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "formats/fat/fat_file_reader.h"
#include "formats/fat/fat_volume.h"
#include "tests/fat/fuzz_one_image.h"
#include "tests/fat/support/fat_images.h"

namespace vellisk::test {
namespace {

constexpr std::size_t kClusterBytes = 512;  // of the 1.44 MB format
constexpr std::size_t kFileBytes = 4 * kClusterBytes + 100;

std::string Counting(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

Image TwoFileImage() {
  return MakeImage("1440", {{"A.000", "first"}, {"B.001", Counting(kFileBytes)}});
}

struct Damage {
  const char* what;
  std::function<void(Image&, std::size_t entry, std::uint32_t cluster)> apply;
  std::size_t readable;  // bytes of B.001 still read
  const char* reason;
};

TEST(FatDamage, ABrokenFileIsReadAsFarAsItIsWhole) {
  const std::vector<Damage> cases = {
      {"image cut inside the file",
       [](Image& image, std::size_t entry, std::uint32_t) {
         image.resize(DataOffset(image, entry, 1000));
       },
       1000, "the image ends inside it"},
      {"image cut before the file",
       [](Image& image, std::size_t entry, std::uint32_t) {
         image.resize(DataOffset(image, entry, 0));
       },
       0, "the image ends inside it"},
      {"chain loops back to the first cluster",
       [](Image& image, std::size_t, std::uint32_t first) {
         SetFat12Entry(image, first + 1, first);
       },
       2 * kClusterBytes, "loop"},
      {"chain loops on itself",
       [](Image& image, std::size_t, std::uint32_t first) { SetFat12Entry(image, first, first); },
       kClusterBytes, "loop"},
      {"entry points past the end of the disk",
       [](Image& image, std::size_t entry, std::uint32_t) { SetFirstCluster(image, entry, 3000); },
       0, "past the end"},
      {"chain points past the end of the disk",
       [](Image& image, std::size_t, std::uint32_t first) { SetFat12Entry(image, first, 0xFF0); },
       kClusterBytes, "past the end"},
      {"chain ends early",
       [](Image& image, std::size_t, std::uint32_t first) {
         SetFat12Entry(image, first + 2, 0xFFF);
       },
       3 * kClusterBytes, "ends before its size"},
      {"size larger than the chain",
       [](Image& image, std::size_t entry, std::uint32_t) { SetFileSize(image, entry, 100000); },
       5 * kClusterBytes, "ends before its size"},  // the last cluster's slack included
      {"free cluster inside the chain",
       [](Image& image, std::size_t, std::uint32_t first) { SetFat12Entry(image, first, 0); },
       kClusterBytes, "broken"},
      {"no first cluster",
       [](Image& image, std::size_t entry, std::uint32_t) { SetFirstCluster(image, entry, 0); }, 0,
       "broken"},
  };
  const std::string expected = Counting(kFileBytes);
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.what);
    Image image = TwoFileImage();
    const std::size_t entry = ShortEntryOffset(image, "B       001");
    damage.apply(image, entry, FirstCluster(image, entry));

    const fat::Volume volume(image);
    const fat::FileData data = volume.Read(volume.Root().at(1));

    EXPECT_FALSE(data.Whole());
    EXPECT_NE(data.damage.find(damage.reason), std::string::npos) << data.damage;
    ASSERT_EQ(data.bytes.size(), damage.readable);
    const std::string read(data.bytes.begin(), data.bytes.end());
    EXPECT_TRUE(read.substr(0, kFileBytes) == expected.substr(0, read.size()));
    EXPECT_TRUE(volume.Read(volume.Root().at(0)).Whole());
    for (const std::size_t step : {1, 100, 512, 4096}) {
      fat::FileReader reader(volume, volume.Root().at(1));
      std::vector<std::uint8_t> buffer(step);
      std::size_t total = 0;
      for (std::size_t got = step; got == step; total += got) got = reader.Read(buffer);
      EXPECT_EQ(total, damage.readable) << "in steps of " << step;
      EXPECT_EQ(reader.Damage(), data.damage) << "in steps of " << step;
    }
  }
}

// FAT16 keeps two bytes per cluster and ends a chain at 0xFFF8 and above; a
// value that would end a FAT12 chain is an ordinary cluster number here.
TEST(FatDamage, ABrokenFat16ChainIsReadAsFarAsItIsWhole) {
  struct Fat16Damage {
    const char* what;
    std::uint16_t next;  // the value put into the first cluster's entry
    std::size_t readable;
    const char* reason;
  };
  const Fat16Damage cases[] = {
      {"chain loops on itself", 0, kClusterBytes, "loop"},
      {"chain ends early", 0xFFF8, kClusterBytes, "ends before its size"},
      // A free cluster far from the file: one more cluster is read, then the chain breaks.
      {"FAT12's end mark is an ordinary cluster here", 0xFFF, 2 * kClusterBytes, "broken"},
      {"chain points past the end of the disk", 0xFFF0, kClusterBytes, "past the end"},
      {"free cluster inside the chain", 1, kClusterBytes, "broken"},
  };
  const std::string expected = Counting(kFileBytes);
  for (const Fat16Damage& damage : cases) {
    SCOPED_TRACE(damage.what);
    Image image = MakeImage("-F 16 -s 1 2880", {{"A.000", "first"}, {"B.001", expected}});
    const std::size_t entry = ShortEntryOffset(image, "B       001");
    const std::uint32_t first = FirstCluster(image, entry);
    SetFat16Entry(image, first, damage.next == 0 ? static_cast<std::uint16_t>(first) : damage.next);

    const fat::Volume volume(image);
    const fat::FileData data = volume.Read(volume.Root().at(1));

    EXPECT_NE(data.damage.find(damage.reason), std::string::npos) << data.damage;
    ASSERT_EQ(data.bytes.size(), damage.readable);
    EXPECT_TRUE(std::string(data.bytes.begin(), data.bytes.begin() + kClusterBytes) ==
                expected.substr(0, kClusterBytes));
  }
}

struct Refusal {
  const char* what;
  std::function<void(Image&)> apply;
  const char* reason;
};

TEST(FatDamage, WhatIsNoFloppyImageIsRefusedWithAReason) {
  const std::vector<Refusal> cases = {
      {"empty file", [](Image& image) { image.clear(); }, "too short"},
      {"text file", [](Image& image) { image.assign(200000, 'x'); }, "no FAT boot sector"},
      {"zeroed boot sector", [](Image& image) { std::fill_n(image.begin(), 512, 0); },
       "no FAT boot sector"},
      {"odd sector size", [](Image& image) { image[11] = 0x01; }, "bytes per sector"},
      {"cluster size not a power of two", [](Image& image) { image[13] = 3; },
       "sectors per cluster"},
      {"no FAT copies", [](Image& image) { image[16] = 0; }, "layout"},
      {"wrong media byte in the FAT", [](Image& image) { image[LayoutOf(image).fatOffset] = 0xF9; },
       "media byte"},
      {"cut inside the root directory",
       [](Image& image) { image.resize(LayoutOf(image).rootOffset + 100); }, "root directory"},
      {"cut inside the FAT", [](Image& image) { image.resize(1000); }, "inside its FAT"},
      {"a disk larger than a floppy",
       [](Image& image) {
         image[19] = image[20] = 0;
         image[32] = 0x00, image[33] = 0x00, image[34] = 0x01;  // 65536 sectors
       },
       "larger than any floppy"},
      {"a file larger than a floppy", [](Image& image) { image.resize(fat::kMaxImageBytes + 1); },
       "larger than any floppy"},
      {"FAT smaller than its clusters", [](Image& image) { image[22] = 1; }, "too small"},
  };
  for (const Refusal& refusal : cases) {
    SCOPED_TRACE(refusal.what);
    Image image = TwoFileImage();
    refusal.apply(image);
    try {
      const fat::Volume volume(image);
      ADD_FAILURE() << "accepted";
    } catch (const fat::FatError& e) {
      EXPECT_NE(std::string(e.what()).find(refusal.reason), std::string::npos) << e.what();
    }
  }
}

// The fuzzer's check, on a fixed series of mutations of a real image: bytes
// changed in the boot sector, the FAT and the directory, and cuts anywhere.
TEST(FatDamage, MutatedImagesNeverReadOutsideTheImage) {
  const Image base = MakeImage(
      "160", {{"長い名前のピース.000", Counting(9000)}, {"B.001", Counting(3000)}, {"C.002", ""}});
  const std::size_t metadata = LayoutOf(base).dataOffset;
  std::mt19937 random(11);
  for (int round = 0; round < 3000; ++round) {
    Image image = base;
    const int changes = 1 + static_cast<int>(random() % 8);
    for (int i = 0; i < changes; ++i)
      image[random() % metadata] = static_cast<std::uint8_t>(random());
    if (round % 5 == 0) image.resize(random() % base.size());
    FuzzOneImage(image.data(), image.size());
  }
}

// The same on a disk the writer accepts as it stands: a mutation in its
// boot sector, FATs or root either gets it refused or, if the writer still
// takes it, must leave it sound with the added file readable.
TEST(FatDamage, MutatedWritableImagesAreRefusedOrStaySound) {
  const Image base = MakeImage(
      "720", {{"長い名前のピース.000", Counting(9000)}, {"B.001", Counting(3000)}, {"C.002", ""}});
  const std::size_t metadata = LayoutOf(base).dataOffset;
  std::mt19937 random(12);
  std::size_t stillWritable = 0;
  for (int round = 0; round < 1500; ++round) {
    Image image = base;
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i)
      image[random() % metadata] = static_cast<std::uint8_t>(random());
    stillWritable += FuzzOneImage(image.data(), image.size());
  }
  // Harmless changes (in unused FAT slack, the label, the serial) are many:
  // without them the writer's side would not have been tried at all.
  EXPECT_GT(stillWritable, 0u);
}

// The containers' headers and sector records mutated, and the files cut.
TEST(FatDamage, MutatedFdiDimAndD88FilesNeverReadOutsideThem) {
  const Image raw = MakeImage("160", {{"ピース.000", Counting(9000)}});
  const std::vector<Image> containers = {AsFdi(raw), AsDim(raw, 9), AsD88({raw, raw})};
  std::mt19937 random(13);
  for (int round = 0; round < 1500; ++round) {
    Image file = containers[round % containers.size()];
    const int changes = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < changes; ++i) {
      // Most changes in the first 4 KB, where every header lies.
      const std::size_t at = random() % 4 == 0 ? random() % file.size() : random() % 4096;
      file[at] = static_cast<std::uint8_t>(random());
    }
    if (round % 7 == 0) file.resize(random() % file.size());
    FuzzOneImage(file.data(), file.size());
  }
}

}  // namespace
}  // namespace vellisk::test
