// What reading floppy images costs. Opening an image reads its directories,
// and a piece's bytes are read as the piece is; the memory of a check or a
// restore does not grow with the number of images, nor with the geometry
// that a D88 file's sector records claim.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/sources/open_source.h"
#include "platform/files/file_io.h"
#include "tests/cli/cli_fixture.h"
#include "tests/fat/support/fat_images.h"

namespace vellisk::test {
namespace {

// The system's reads, counted.
class CountingIo : public files::FileIo {
 public:
  std::int32_t Read(files::FileHandle file, void* buffer, std::int32_t count) override {
    const std::int32_t read = files::SystemIo().Read(file, buffer, count);
    if (read > 0) bytesRead += read;
    return read;
  }
  std::int32_t Write(files::FileHandle file, const void* buffer, std::int32_t count) override {
    return files::SystemIo().Write(file, buffer, count);
  }
  std::int32_t Copy(files::FileHandle from, files::FileHandle to, std::int32_t count) override {
    return files::SystemIo().Copy(from, to, count);
  }
  bool Flush(files::FileHandle file) override { return files::SystemIo().Flush(file); }

  std::int64_t bytesRead = 0;
};

std::int64_t ReadToEnd(PieceReader& reader) {
  std::vector<char> buffer(65536);
  std::int64_t total = 0;
  for (std::int32_t read; (read = reader.Read(buffer.data(), 65536)) > 0;) total += read;
  return total;
}

TEST(ImageReading, OpeningAnImageReadsItsDirectoriesAndAPieceReadsItsBytes) {
  const TempFolder folder;
  const std::string path = folder / "disk.img";
  const std::string piece(1000000, 'p');
  SaveImage(path, MakeImage("1440", {{"set.000", piece}}));
  CountingIo io;

  const SourceOpening opening = OpenImageSource(path, "CP932", io);
  ASSERT_TRUE(opening.source) << EnglishOf(opening.failure);
  // The boot sector, a FAT and the root directory: 12 KiB of the 1.44 MB.
  EXPECT_LT(io.bytesRead, 16 * 1024);

  const std::int64_t opened = io.bytesRead;
  const auto found = opening.source->FindPiece("set.000");
  ASSERT_TRUE(found);
  const auto reader = opening.source->Open(*found, {});
  ASSERT_TRUE(reader);
  EXPECT_EQ(ReadToEnd(*reader), static_cast<std::int64_t>(piece.size()));
  EXPECT_FALSE(reader->Failed()) << reader->Failure();
  EXPECT_LT(io.bytesRead - opened, static_cast<std::int64_t>(piece.size()) + 16 * 1024);
}

void Put16(Image& bytes, std::size_t at, std::size_t value) {
  bytes[at] = static_cast<std::uint8_t>(value);
  bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Image& bytes, std::size_t at, std::size_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}

// A D88 disk of the image `raw` that holds only its sectors up to the last
// one in use, and one more whose record places it at the far end of a disk
// of nearly 4 MiB: a D88 file may leave sectors out, and each record says
// where on the disk its sector lies. The records place the sectors of `raw`
// in order, as on a disk of 18 sectors a track.
Image SparseD88Disk(const Image& raw) {
  constexpr std::size_t kSector = 512, kPerTrack = 18, kHeads = 2, kFarCylinder = 226;
  std::size_t used = raw.size() / kSector;
  const auto blank = [&](std::size_t s) {
    return std::all_of(raw.begin() + s * kSector, raw.begin() + (s + 1) * kSector,
                       [](std::uint8_t b) { return b == 0; });
  };
  while (used > 0 && blank(used - 1)) --used;
  Image disk(0x2B0);
  disk[0x1B] = 0x20;
  const auto addTrack = [&](std::size_t track, std::size_t first, std::size_t count) {
    Put32(disk, 0x20 + 4 * track, disk.size());
    for (std::size_t s = first; s < first + count; ++s) {
      Image record(16);
      record[0] = static_cast<std::uint8_t>(s / (kPerTrack * kHeads));
      record[1] = static_cast<std::uint8_t>(s / kPerTrack % kHeads);
      record[2] = static_cast<std::uint8_t>(s % kPerTrack + 1);
      record[3] = 2;
      Put16(record, 4, count);
      Put16(record, 0x0E, kSector);
      disk.insert(disk.end(), record.begin(), record.end());
      if (s * kSector < raw.size()) {
        disk.insert(disk.end(), raw.begin() + s * kSector, raw.begin() + (s + 1) * kSector);
      } else {
        disk.insert(disk.end(), kSector, 0);
      }
    }
  };
  const std::size_t tracks = (used + kPerTrack - 1) / kPerTrack;
  for (std::size_t t = 0; t < tracks; ++t) {
    addTrack(t, t * kPerTrack, std::min(kPerTrack, used - t * kPerTrack));
  }
  const std::size_t farTrack = kFarCylinder * kHeads + 1;
  addTrack(tracks, farTrack * kPerTrack + kPerTrack - 1, 1);
  Put32(disk, 0x1C, disk.size());
  return disk;
}

// Bytes no file system keeps as a hole, made faster than MakeFile makes
// them, which matters at 144 MB in a sanitizer's build.
std::string Scrambled(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  for (std::size_t at = 0; at < size; at += sizeof state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    std::memcpy(bytes.data() + at, &state, std::min(sizeof state, size - at));
  }
  return bytes;
}

class ImageMemoryTest : public CliTest {
 protected:
  void SetUp() override {
    // The peak of a check of two images, to measure the others against: a
    // sanitizer's build starts far above a release build.
    MakeFile("two.bin", 800000);
    fs::create_directories(Path("two"));
    ASSERT_EQ(Run({"split", "two.bin", "--images", "two", "--batch", "--disk", "720K"}).status, 0);
    MeasurePeakMemory();
    const Result check = Run({"check", "two/two.000.img", "two/two.001.img"});
    ASSERT_EQ(check.status, 0) << check.out << check.err;
    FBaselineKiB = LastPeakKiB();
    ASSERT_GT(FBaselineKiB, 0);
  }

  // The images of a file of `pieces` pieces, one per 720 KB image.
  std::vector<std::string> SplitIntoImages(const std::string& name, int pieces) {
    FData = Scrambled(static_cast<std::size_t>(pieces) * 721920 - 1000);
    Spill(Path(name), FData);
    fs::create_directories(Path("many"));
    const Result split = Run({"split", name, "--images", "many", "--batch", "--disk", "720K"});
    EXPECT_EQ(split.status, 0) << split.err;
    std::vector<std::string> images;
    for (const auto& entry : fs::directory_iterator(Path("many")))
      images.push_back(fs::relative(entry.path(), Path("")).string());
    std::sort(images.begin(), images.end());
    EXPECT_EQ(images.size(), static_cast<std::size_t>(pieces));
    return images;
  }

  // The peak beyond the check of two images.
  long GrowthKiB() const { return LastPeakKiB() - FBaselineKiB; }

  std::string FData;
  long FBaselineKiB = 0;
};

constexpr long kMostGrowthKiB = 32 * 1024;

// Each image kept whole would be 720 KB, 144 MB for all.
TEST_F(ImageMemoryTest, ACheckAndARestoreOf200ImagesCostAboutWhatTwoDo) {
  std::vector<std::string> args = SplitIntoImages("rescue.bin", 200);
  std::reverse(args.begin(), args.end());  // in any order
  args.insert(args.begin(), "check");
  const Result check = Run(args);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_LT(GrowthKiB(), kMostGrowthKiB);

  args.front() = "restore";
  args.push_back("out");
  args.push_back("--batch");
  const Result restore = Run(args);
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_LT(GrowthKiB(), kMostGrowthKiB);
  EXPECT_TRUE(Slurp(Path("out/rescue.bin")) == FData);
}

// 40 disks whose records claim nearly 4 MiB each: 160 MiB if each were laid
// out to the geometry claimed, though the file holds 29 MB.
TEST_F(ImageMemoryTest, AD88FileOfManyDisksCostsWhatItsSectorsHold) {
  Image d88;
  for (const std::string& image : SplitIntoImages("game.lzh", 40)) {
    const std::string raw = Slurp(Path(image));
    const Image disk = SparseD88Disk(Image(raw.begin(), raw.end()));
    d88.insert(d88.end(), disk.begin(), disk.end());
  }
  ASSERT_LT(d88.size(), 30u * 1024 * 1024);
  SaveImage(Path("game.d88").string(), d88);

  const Result check = Run({"check", "game.d88"});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("game.039  present  game.d88#40\n"), std::string::npos) << check.out;
  EXPECT_LT(GrowthKiB(), kMostGrowthKiB);

  const Result restore = Run({"restore", "game.d88", "out", "--batch"});
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_LT(GrowthKiB(), kMostGrowthKiB);
  EXPECT_TRUE(Slurp(Path("out/game.lzh")) == FData);
}

}  // namespace
}  // namespace vellisk::test
