// The read-back reaches the medium: on a disk whose cache keeps the good
// bytes while its medium gives a flipped bit or a read error, a plain re-read
// sees nothing wrong and the read-back sees the fault.
#include "platform/files/read_back.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/vfs.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "core/byte_compare.h"
#include "platform/files/files.h"
#include "platform/files/unique_file.h"
#include "tests/flaky_disk/flaky_disk.h"

namespace vellisk::files {
namespace {

using test::FlakyDisk;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

// Written as the split writes a piece: created, written, flushed, closed.
void WritePiece(const std::string& path, const std::string& bytes) {
  UniqueFile file(FileCreate(path));
  ASSERT_TRUE(file) << path;
  ASSERT_EQ(FileWrite(file.get(), bytes.data(), static_cast<std::int32_t>(bytes.size())),
            static_cast<std::int32_t>(bytes.size()));
  ASSERT_TRUE(FileFlush(file.get()));
}

// The plain way: open and read, as any program would.
std::string ReadPlainly(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TComparison ReadBackAndCompare(MediumReader& reader, const std::string& expected) {
  auto position = std::make_shared<std::size_t>(0);
  const TByteReader want = [&expected, position](void* buffer, std::size_t count) {
    const std::size_t take = std::min(count, expected.size() - *position);
    std::memcpy(buffer, expected.data() + *position, take);
    *position += take;
    return static_cast<std::int64_t>(take);
  };
  return CompareStreams(
      want, [&reader](void* buffer, std::size_t count) { return reader.Read(buffer, count); });
}

// Whole pages: the kernel keeps a written page in its cache only when the
// write covered all of it, and would read a last partial page from the medium.
const std::string kPiece = Pattern(6 * 4096);

struct MediumCase {
  const char* what;
  TMedium medium;
  bool refuseDirect;
  bool unbuffered;  // whether the system's direct reads are expected
};
const MediumCase kMedia[] = {
    {"a file in a folder", TMedium::FileInFolder, false, false},
    {"an image, read direct", TMedium::Blocks, false, true},
    {"an image on a disk that refuses O_DIRECT", TMedium::Blocks, true, false},
};

TEST(ReadBack, SeesAFlippedBitThatAPlainReReadMisses) {
  for (const MediumCase& c : kMedia) {
    SCOPED_TRACE(c.what);
    FlakyDisk disk({c.refuseDirect});
    VELLISK_REQUIRE_FLAKY_DISK(disk);
    WritePiece(disk / "piece.000", kPiece);
    disk.FlipBit("piece.000", 9000);

    const long readsBefore = disk.MediumReads();
    EXPECT_EQ(ReadPlainly(disk / "piece.000"), kPiece);
    EXPECT_EQ(disk.MediumReads(), readsBefore) << "the plain re-read did not come from the cache";

    MediumReader reader(disk / "piece.000", c.medium);
    ASSERT_FALSE(reader.Failure()) << reader.Failure()->Reason;
    EXPECT_EQ(reader.Unbuffered(), c.unbuffered);
    const TComparison got = ReadBackAndCompare(reader, kPiece);
    EXPECT_EQ(got.Result, TCompareResult::Differs);
    EXPECT_EQ(got.Offset, 9000);
  }
}

TEST(ReadBack, ReportsAReadErrorThatAPlainReReadMisses) {
  for (const MediumCase& c : kMedia) {
    SCOPED_TRACE(c.what);
    FlakyDisk disk({c.refuseDirect});
    VELLISK_REQUIRE_FLAKY_DISK(disk);
    WritePiece(disk / "piece.000", kPiece);
    disk.FailRead("piece.000", 17000);

    EXPECT_EQ(ReadPlainly(disk / "piece.000"), kPiece);

    MediumReader reader(disk / "piece.000", c.medium);
    ASSERT_FALSE(reader.Failure()) << reader.Failure()->Reason;
    const TComparison got = ReadBackAndCompare(reader, kPiece);
    EXPECT_EQ(got.Result, TCompareResult::ActualUnreadable);
    ASSERT_TRUE(reader.Failure());
    EXPECT_EQ(reader.Failure()->Step, TReadBackStep::Read);
    EXPECT_NE(reader.Failure()->Reason.find(std::strerror(EIO)), std::string::npos)
        << reader.Failure()->Reason;
  }
}

// A piece inside an image: only its own range is read and compared, and a
// fault outside it goes unseen.
TEST(ReadBack, ReadsOnlyTheRangeAskedForFromAnImage) {
  FlakyDisk disk;
  VELLISK_REQUIRE_FLAKY_DISK(disk);
  WritePiece(disk / "disk.img", kPiece);
  const std::int64_t start = 4096 + 513;
  const std::string piece = kPiece.substr(start, 9000);
  struct Case {
    std::int64_t flipAt;
    TCompareResult result;
    std::int64_t offset;
  } cases[] = {{start + 8999, TCompareResult::Differs, 8999},
               {start, TCompareResult::Differs, 0},
               {start - 1, TCompareResult::Same, 9000},
               {start + 9000, TCompareResult::Same, 9000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flipAt);
    disk.FlipBit("disk.img", c.flipAt);
    MediumReader reader(disk / "disk.img", TMedium::Blocks, start, 9000);
    const TComparison got = ReadBackAndCompare(reader, piece);
    EXPECT_EQ(got.Result, c.result);
    EXPECT_EQ(got.Offset, c.offset);
  }
}

// On a disk-backed file system the cached pages are gone once the reader is
// open, so every read goes to the disk.
TEST(ReadBack, LeavesNoPageOfAFolderFileInTheCache) {
  const test::TempFolder folder;
  struct statfs fs {};
  ASSERT_EQ(statfs(folder.Path().c_str(), &fs), 0);
  if (fs.f_type == 0x01021994)
    GTEST_SKIP() << "the temporary folder is on tmpfs, whose pages are its storage";
  const std::string path = folder / "piece.000";
  WritePiece(path, kPiece);
  const UniqueFile mapped(FileOpen(path));
  void* pages =
      mmap(nullptr, kPiece.size(), PROT_READ, MAP_SHARED, static_cast<int>(mapped.get()), 0);
  ASSERT_NE(pages, MAP_FAILED);
  const std::size_t pageCount = (kPiece.size() + 4095) / 4096;
  std::vector<unsigned char> resident(pageCount);
  ASSERT_EQ(mincore(pages, kPiece.size(), resident.data()), 0);
  EXPECT_GT(std::count(resident.begin(), resident.end(), 1), 0)
      << "the written pages were never cached";

  const MediumReader reader(path, TMedium::FileInFolder);
  ASSERT_EQ(mincore(pages, kPiece.size(), resident.data()), 0);
  EXPECT_EQ(std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }),
            0);
  munmap(pages, kPiece.size());
}

}  // namespace
}  // namespace vellisk::files
