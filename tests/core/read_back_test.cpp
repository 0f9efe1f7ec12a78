// Reading a file back past the system's cache: the aligned chunks the system
// needs stay inside, whatever sizes the caller reads in.
#include "platform/files/read_back.h"

#include <gtest/gtest.h>

#include "tests/core/support/test_files.h"

namespace {

using namespace vellisk::files;
using namespace vellisk::test;

// Everything, `step` bytes per call.
std::string ReadAllBack(ReadBackFile& file, std::int32_t step) {
  std::string data;
  std::string chunk(static_cast<std::size_t>(step), '\0');
  std::int32_t read = 0;
  while ((read = file.Read(chunk.data(), step)) > 0) data.append(chunk, 0, read);
  EXPECT_EQ(read, 0) << "a failure instead of the end";
  EXPECT_EQ(file.Read(chunk.data(), step), 0) << "the end is lasting";
  return data;
}

TEST(ReadBack, GivesTheFileWhateverTheSizesRead) {
  const TempFolder temp;
  // Sizes around the alignment and the chunk (16 alignments).
  const std::size_t sizes[] = {
      0, 1, kReadBackAlignment - 1, kReadBackAlignment, 16 * kReadBackAlignment + 3, 1474560};
  const std::int32_t steps[] = {1, 1000, 4096, 70000};
  for (const std::size_t size : sizes) {
    const std::string data = RandomBytes(size, static_cast<std::uint32_t>(size));
    const std::string path = temp / ("f" + std::to_string(size));
    WriteBytes(path, data);
    for (const std::int32_t step : steps) {
      if (size > 100000 && step == 1) continue;  // a byte at a time says nothing more there
      SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(step) + " per read");
      auto file = ReadBackFile::Open(path);
      ASSERT_TRUE(file) << LastErrorText();
      EXPECT_TRUE(ReadAllBack(*file, step) == data);
    }
  }
}

TEST(ReadBack, OpensNoMissingFileAndNoFolder) {
  const TempFolder temp;
  EXPECT_FALSE(ReadBackFile::Open(temp / "missing"));
  EXPECT_FALSE(ReadBackFile::Open(temp.MakeFolder("folder")));
}

}  // namespace
