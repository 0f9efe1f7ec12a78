// The file layer against the real file system of the machine.
#include "platform/files/files.h"

#include <gtest/gtest.h>

#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#endif

#include "platform/files/dos_time.h"
#include "platform/files/unique_file.h"
#include "tests/core/support/small_disk.h"
#include "tests/core/support/test_files.h"

namespace vellisk::files {
namespace {

using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

TEST(FileCreate, IsExclusiveAndNeverTruncates) {
  const TempFolder folder;
  WriteBytes(folder / "x.000", "keep");

  // The name is taken, so no valid handle may come back; the wrapper would close one that did.
  EXPECT_FALSE(UniqueFile(FileCreate(folder / "x.000")));
  EXPECT_EQ(ReadBytes(folder / "x.000"), "keep");

  UniqueFile created(FileCreate(folder / "new"));
  ASSERT_TRUE(created);
  EXPECT_EQ(FileWrite(created.get(), "abc", 3), 3);
  EXPECT_TRUE(FileFlush(created.get()));
  // Closing first means the read by path does not depend on how the open handle shares the file.
  created.reset();
  EXPECT_EQ(ReadBytes(folder / "new"), "abc");
}

TEST(FileOpen, ReadsAFileInBlocksAndRefusesFoldersAndMissingPaths) {
  const TempFolder folder;
  WriteBytes(folder / "data", std::string(1500, 'd'));
  folder.MakeFolder("x.000");

  // On POSIX a plain read-only open of a folder succeeds, so the refusal has to come from FileOpen
  // itself.
  EXPECT_FALSE(UniqueFile(FileOpen(folder / "x.000")));
  EXPECT_FALSE(UniqueFile(FileOpen(folder / "missing")));

  const UniqueFile file(FileOpen(folder / "data"));
  ASSERT_TRUE(file);
  char block[1024];
  // 1500 bytes come as 1024, then the remaining 476, then 0. The end of the file is thus a count
  // of zero, not an error.
  EXPECT_EQ(FileRead(file.get(), block, 1024), 1024);
  EXPECT_EQ(FileRead(file.get(), block, 1024), 476);
  EXPECT_EQ(FileRead(file.get(), block, 1024), 0);
}

TEST(FileOpen, ReadOnlyHandleCannotWrite) {
  const TempFolder folder;
  WriteBytes(folder / "data", "abc");
  const UniqueFile file(FileOpen(folder / "data"));
  // A refused write is -1, which a caller can tell from a short count.
  EXPECT_EQ(FileWrite(file.get(), "x", 1), -1);
  EXPECT_EQ(ReadBytes(folder / "data"), "abc");
}

TEST(FileExists, TrueOnlyForFiles) {
  const TempFolder folder;
  WriteBytes(folder / "file", "");
  folder.MakeFolder("dir");
  EXPECT_TRUE(FileExists(folder / "file"));
  EXPECT_FALSE(FileExists(folder / "dir"));
  EXPECT_FALSE(FileExists(folder / "missing"));
  EXPECT_FALSE(FileExists(""));
}

TEST(FileDate, SetAndReadBackAsPackedLocalTime) {
  const TempFolder folder;
  // The seconds are all even because the packed form counts in steps of two; an odd value would
  // not come back the same.
  const DosDateTime times[] = {
      {2001, 2, 3, 4, 5, 6}, {1999, 12, 31, 23, 59, 58}, {2024, 7, 1, 12, 0, 0}};
  for (const DosDateTime& time : times) {
    // The year makes each name distinct, which FileCreate needs since it refuses an existing file.
    const std::string path = folder / ("f" + std::to_string(time.Year));
    const std::int32_t packed = *PackDosTime(time);
    {
      // The inner scope closes the file before its date is read by path, so the date must outlast
      // the handle.
      const UniqueFile file(FileCreate(path));
      ASSERT_TRUE(file);
      EXPECT_EQ(FileSetDate(file.get(), packed), 0);
    }
    EXPECT_EQ(FileAge(path), packed) << time.Year;
  }
}

TEST(FileDate, OddSecondsAreRoundedDownWhenPacked) {
  // Seconds are halved when packed: 7 and 6 both become 3.
  EXPECT_EQ(*PackDosTime({2001, 2, 3, 4, 5, 7}), *PackDosTime({2001, 2, 3, 4, 5, 6}));
  // The date fills the high 16 bits and the time the low ones. Years count from 1980, so 2001 is
  // 21; the last 3 is 6 seconds halved.
  EXPECT_EQ(*PackDosTime({2001, 2, 3, 4, 5, 6}),
            (21 * 512 + 2 * 32 + 3) << 16 | (4 * 2048 + 5 * 32 + 3));
  // FileAge returns -1 when there is no date, so that value must not unpack to one.
  EXPECT_EQ(UnpackDosTime(-1), std::nullopt);
}

TEST(FileAge, MinusOneForFoldersAndMissingPaths) {
  const TempFolder folder;
  EXPECT_EQ(FileAge(folder.Path()), -1);
  EXPECT_EQ(FileAge(folder / "missing"), -1);
}

TEST(FindFirst, MatchesFilesAndFoldersByWildcard) {
  const TempFolder folder;
  WriteBytes(folder / "notes.txt", "t");
  // The folder is not empty here: notes.txt must be passed over by the pattern.
  EXPECT_EQ(FindFirst(folder.Root() + "*.000"), std::nullopt);

  WriteBytes(folder / "report.000", std::string(2000, 'r'));
  const auto found = FindFirst(folder.Root() + "*.000");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Name, "report.000");
  EXPECT_EQ(found->Size, 2000);

  const TempFolder other;
  // A folder whose name fits the pattern counts as found, just as a file does.
  other.MakeFolder("x.000");
  ASSERT_TRUE(FindFirst(other.Root() + "*.000"));
  EXPECT_EQ(FindFirst(other.Root() + "*.000")->Name, "x.000");
}

TEST(FindFirst, TakesAPlainNameAsItIsAndReportsSizesPast4GiB) {
  const TempFolder folder;
  // As a wildcard pattern, [1] would match the single character 1 and look for a1.lzh; the
  // brackets must be taken literally.
  const std::string path = folder / "a[1].lzh";
  WriteBytes(path, "");
  // 5 GiB does not fit in 32 bits: cut to its low half, the size would read as 1 GiB.
  test::ResizeFile(path, 5LL << 30);

  const auto found = FindFirst(path);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Name, "a[1].lzh");
  EXPECT_EQ(found->Size, 5LL << 30);
}

TEST(DiskFree, FailsForADriveWithoutDisk) {
  const TempFolder folder;
  // piece.000 does not exist yet, so the space must be found from where the path lies, not from
  // the file.
  EXPECT_GT(DiskFree(folder / "piece.000"), 0);
  // -1 keeps a drive without a disk apart from a full disk, which has 0 bytes free.
  EXPECT_EQ(DiskFree(test::MissingDriveRoot(folder) + "piece.000"), -1);
}

TEST(DiskFree, MeasuresTheDiskOfThePath) {
  const test::SmallDisk disk(1024);
  VELLISK_REQUIRE_SMALL_DISK(disk);
  // The disk is made with 1024 KB, and 1024 * 1024 = 1048576 bytes. The exact match shows that
  // this disk was measured and not the one holding the temporary folder.
  EXPECT_EQ(DiskFree(disk.Root() + "piece.000"), 1048576);
}

// One destination for the move test; what labels its failures.
struct MoveTarget {
  const char* what;
  std::string path;
  bool appending;
};

// O_EXCL keeps the appending case as exclusive as FileCreate. On Windows the flag has no effect
// here, and no appending target is listed there.
FileHandle CreateTarget(const MoveTarget& target) {
#ifndef _WIN32
  // The system's copy refuses a file opened for appending.
  if (target.appending)
    return open(target.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND, 0600);
#endif
  return FileCreate(target.path);
}

// Whether the system copies by itself or declines (another file system, a
// target opened for appending), the same bytes arrive, each file's position
// moves on, and the end of the source stops a move short.
TEST(FileMove, MovesFromWhereEachFileStandsAndStopsShortAtTheEnd) {
  const TempFolder folder;
  const std::string data = test::RandomBytes(300000, 1);
  WriteBytes(folder / "source", data);
  const test::SmallDisk otherDisk(1024);
  std::vector<MoveTarget> targets = {{"same disk", folder / "same", false}};
#ifndef _WIN32
  targets.push_back({"appending", folder / "appending", true});
#endif
  // The other disk is an extra case where one could be mounted; without it the remaining targets
  // still run.
  if (otherDisk.Mounted()) targets.push_back({"other disk", otherDisk.Root() + "other", false});
  std::vector<char> buffer(200000);
  for (const MoveTarget& target : targets) {
    const UniqueFile from(FileOpen(folder / "source"));
    UniqueFile to(CreateTarget(target));
    ASSERT_TRUE(to) << target.what;
    // Reading 10 bytes and writing 4 leaves the two files at different positions, so a move that
    // started at zero, or used one position for both, would give wrong bytes.
    ASSERT_EQ(FileRead(from.get(), buffer.data(), 10), 10);
    ASSERT_EQ(FileWrite(to.get(), "head", 4), 4);

    // After the first 10 of 300000 bytes, 299990 remain: 200000 in this move, 99990 in the next
    // and 0 in the last.
    const TMoveResult whole = FileMove(from.get(), to.get(), buffer.data(), 200000);
    const TMoveResult rest = FileMove(from.get(), to.get(), buffer.data(), 200000);
    const TMoveResult end = FileMove(from.get(), to.get(), buffer.data(), 200000);

    EXPECT_EQ(whole.read, 200000) << target.what;
    EXPECT_EQ(rest.read, 99990) << target.what;
    EXPECT_EQ(end.read, 0) << target.what;
    // Running out of source is no write failure, so written stays true even when nothing was
    // moved.
    EXPECT_TRUE(whole.written && rest.written && end.written) << target.what;
    to.reset();
    // Compared inside EXPECT_TRUE so that a mismatch does not print some 300000 random bytes.
    EXPECT_TRUE(ReadBytes(target.path) == "head" + data.substr(10)) << target.what;
  }
}

// Zeros in one step between two writes, and at the very end of the file.
TEST(FileExtend, AddsZerosWhereTheNextWriteFollows) {
  const TempFolder folder;
  UniqueFile file(FileCreate(folder / "holey"));
  ASSERT_TRUE(file);
  EXPECT_EQ(FileWrite(file.get(), "head", 4), 4);
  // The position must move along with the length: "mid" has to land at 4 + 100000, not at 4 over
  // the zeros.
  EXPECT_TRUE(FileExtend(file.get(), 100000));
  EXPECT_EQ(FileWrite(file.get(), "mid", 3), 3);
  // No write follows these five zeros, so the file's length itself must grow to 100012.
  EXPECT_TRUE(FileExtend(file.get(), 5));
  file.reset();
  EXPECT_TRUE(ReadBytes(folder / "holey") ==
              "head" + std::string(100000, '\0') + "mid" + std::string(5, '\0'));
}

// Both files on one small disk, so that the system's own copy meets the full disk.
TEST(FileMove, FullDiskIsAFailedWrite) {
  const test::SmallDisk disk(64);
  VELLISK_REQUIRE_SMALL_DISK(disk);
  // The disk holds 65536 bytes in all. With 40000 taken by the source, at most 25536 are left, so
  // a second copy cannot fit.
  WriteBytes(disk.Root() + "source", test::RandomBytes(40000, 2));
  const UniqueFile from(FileOpen(disk.Root() + "source"));
  const UniqueFile to(FileCreate(disk.Root() + "target"));
  std::vector<char> buffer(65536);

  const TMoveResult moved = FileMove(from.get(), to.get(), buffer.data(), 65536);

  // How much was read before the disk filled up is left open, but it must not be negative: the
  // failure belongs to the write.
  EXPECT_GE(moved.read, 0);
  EXPECT_FALSE(moved.written);
}

TEST(UniqueFile, MovingHandsOverTheFile) {
  const TempFolder folder;
  WriteBytes(folder / "data", "abc");
  UniqueFile first(FileOpen(folder / "data"));
  const FileHandle handle = first.get();
  UniqueFile second(std::move(first));
  // The source must be empty after the move, or both objects would close the same handle.
  EXPECT_FALSE(first);
  EXPECT_EQ(second.get(), handle);
  char c = 0;
  // An equal handle value could still be a closed one; reading a byte shows that the file stayed
  // open.
  EXPECT_EQ(FileRead(second.get(), &c, 1), 1);
}

}  // namespace
}  // namespace vellisk::files
