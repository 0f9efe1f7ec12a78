// Reading written files back from the medium, and comparing streams, on the
// machine's own file systems: a folder of the temporary folder's disk, a
// tmpfs, and image files read in unaligned ranges.
#include "platform/files/read_back.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/byte_compare.h"
#include "tests/core/support/small_disk.h"
#include "tests/core/support/test_files.h"

namespace vellisk::files {
namespace {

using test::RandomBytes;
using test::TempFolder;
using test::WriteBytes;

// Gives `bytes` in steps of at most `step`, or fails once `failAt` is reached.
TByteReader StringReader(const std::string& bytes, std::size_t step = 1 << 20,
                         std::int64_t failAt = -1) {
  // The position is shared so that copies of the returned reader carry on from one place, and so
  // that the lambda can advance it although its own captures are constant.
  auto position = std::make_shared<std::size_t>(0);
  // The string is captured by reference and must outlive the reader. A temporary is good only
  // within the full expression that also does the reading.
  return [=, &bytes](void* buffer, std::size_t count) -> std::int64_t {
    if (failAt >= 0 && static_cast<std::int64_t>(*position) >= failAt) return -1;
    std::size_t take = std::min({count, step, bytes.size() - *position});
    // Delivers what lies before `failAt` first, so the failure comes on the call after the last
    // good byte. With `failAt` 0 the very first call fails.
    if (failAt >= 0) take = std::min<std::size_t>(take, failAt - *position);
    std::memcpy(buffer, bytes.data() + *position, take);
    *position += take;
    return static_cast<std::int64_t>(take);
  };
}

// Holds only a reference, so the MediumReader must live as long as the returned function.
TByteReader ReaderOf(MediumReader& reader) {
  return [&reader](void* buffer, std::size_t count) { return reader.Read(buffer, count); };
}

std::string WithByteChanged(std::string bytes, std::size_t at) {
  // Flipping one bit guarantees a different byte whatever the random data holds there.
  bytes[at] = static_cast<char>(bytes[at] ^ 0x40);
  return bytes;
}

TEST(CompareStreams, NamesTheFirstDifferenceOrWhichStreamEndedOrFailed) {
  const std::string data = RandomBytes(200000, 7);
  const std::string changedEarly = WithByteChanged(data, 0);
  // The later change is made first; the comparison must still report 70001 and not 150000.
  const std::string changedTwice = WithByteChanged(WithByteChanged(data, 150000), 70001);
  const std::string cut = data.substr(0, 131072);
  const std::string longer = data + "x";
  const std::string empty;
  struct Case {
    const char* what;
    // These are references, so the strings above must stay alive while the table is used.
    const std::string& expected;
    const std::string& actual;
    std::size_t actualStep;
    std::int64_t actualFailsAt;
    TCompareResult result;
    std::int64_t offset;
  } cases[] = {
      {"the same bytes, given a few at a time", data, data, 999, -1, TCompareResult::Same, 200000},
      {"two empty streams", empty, empty, 1, -1, TCompareResult::Same, 0},
      {"the first byte differs", data, changedEarly, 4096, -1, TCompareResult::Differs, 0},
      {"the earlier of two differences", data, changedTwice, 333, -1, TCompareResult::Differs,
       70001},
      {"actual ends on a chunk boundary", data, cut, 65536, -1, TCompareResult::Short, 131072},
      {"actual is empty", data, empty, 1, -1, TCompareResult::Short, 0},
      {"actual has one byte more", data, longer, 1000, -1, TCompareResult::Long, 200000},
      {"expected is empty", empty, data, 1000, -1, TCompareResult::Long, 0},
      {"actual fails in its second chunk", data, data, 1000, 70000,
       TCompareResult::ActualUnreadable, 65536},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected stream gives up to 1 MiB a call and the actual one as little as a byte, so a
    // short read must not be mistaken for the end of a stream.
    const TComparison got = CompareStreams(StringReader(c.expected),
                                           StringReader(c.actual, c.actualStep, c.actualFailsAt));
    EXPECT_EQ(got.Result, c.result);
    if (c.result == TCompareResult::ActualUnreadable) {
      // Only an upper bound is checked after a failure. The stream breaks at 70000, inside the
      // chunk that starts at 65536, so no offset beyond that start may be reported as compared.
      EXPECT_LE(got.Offset, c.offset);
    } else {
      EXPECT_EQ(got.Offset, c.offset);
    }
  }
}

TEST(CompareStreams, AFailingExpectedStreamIsNotBlamedOnTheDisk) {
  const std::string data = RandomBytes(1000, 3);
  // The expected side fails on its first call while the actual side is whole, so the result must
  // name the expected stream.
  const TComparison got = CompareStreams(StringReader(data, 100, 0), StringReader(data));
  EXPECT_EQ(got.Result, TCompareResult::ExpectedUnreadable);
}

// One written file read back whole and in ranges that start and end off the
// block boundaries, by both ways past the cache.
void ExpectReadsBackExactly(const std::string& folder) {
  // The odd 1234 bytes make the file end inside a block, so the last read is a partial one.
  const std::string data = RandomBytes(3 * MediumReader::kBlockBytes + 1234, 11);
  const std::string path = folder + "/piece.000";
  WriteBytes(path, data);
  // Among the ranges are a single byte, one that starts a byte before 4096 and runs to 74095, the
  // last ten bytes, and an empty one that must end at once without an error.
  struct Range {
    std::int64_t offset;
    std::int64_t length;
  } ranges[] = {{0, kToTheEnd}, {0, 1},
                {1, 4095},      {4095, 70000},
                {65536, 65536}, {static_cast<std::int64_t>(data.size()) - 10, kToTheEnd},
                {0, 0}};
  for (const TMedium medium : {TMedium::FileInFolder, TMedium::Blocks}) {
    for (const Range& range : ranges) {
      SCOPED_TRACE(testing::Message() << "medium " << static_cast<int>(medium) << ", offset "
                                      << range.offset << ", length " << range.length);
      MediumReader reader(path, medium, range.offset, range.length);
      ASSERT_FALSE(reader.Failure()) << reader.Failure()->Reason;
      // kToTheEnd is translated to npos, which makes substr take the rest of the data just as the
      // reader does.
      const std::string expected =
          data.substr(range.offset, range.length == kToTheEnd ? std::string::npos : range.length);
      const TComparison got = CompareStreams(StringReader(expected), ReaderOf(reader));
      EXPECT_EQ(got.Result, TCompareResult::Same) << "at " << got.Offset;
    }
  }
}

TEST(MediumReader, ReadsBackExactlyWhatAFolderHolds) {
  const TempFolder folder;
  ExpectReadsBackExactly(folder.Path());
}

TEST(MediumReader, ReadsBackExactlyWhatATmpfsHolds) {
  const test::SmallDisk disk(1024);
  VELLISK_REQUIRE_SMALL_DISK(disk);
  ExpectReadsBackExactly(disk.Path());
}

TEST(MediumReader, ARangePastTheEndOfAnImageComesBackShort) {
  const TempFolder folder;
  const std::string image = RandomBytes(10000, 5);
  WriteBytes(folder / "disk.img", image);
  // The range asks for bytes 9000 to 11000 of a 10000-byte image, so only 1000 can come. Running
  // out must look like an end of data, not a read error.
  MediumReader reader(folder / "disk.img", TMedium::Blocks, 9000, 2000);
  // The two extra bytes make the expected stream longer than what is there; without them the
  // comparison would say Same and the shortfall would not show.
  const TComparison got = CompareStreams(StringReader(image.substr(9000) + "xx"), ReaderOf(reader));
  EXPECT_EQ(got.Result, TCompareResult::Short);
  EXPECT_EQ(got.Offset, 1000);
}

TEST(MediumReader, AMissingFileFailsAtTheOpenWithTheSystemsReason) {
  const TempFolder folder;
  for (const TMedium medium : {TMedium::FileInFolder, TMedium::Blocks}) {
    // The constructor reports a failed open through Failure() instead of throwing, so callers have
    // to check it before they read.
    MediumReader reader(folder / "missing.000", medium);
    ASSERT_TRUE(reader.Failure());
    EXPECT_EQ(reader.Failure()->Step, TReadBackStep::Open);
    EXPECT_FALSE(reader.Failure()->Reason.empty());
    char byte = 0;
    // Reading after a failed open gives -1 and not 0, which a caller would take for an empty file.
    EXPECT_EQ(reader.Read(&byte, 1), -1);
  }
}

}  // namespace
}  // namespace vellisk::files
