// Split then restore files of many sizes: the same bytes and the same time.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "platform/files/files.h"
#include "tests/core/support/piece_sets.h"

namespace vellisk::test {
namespace {

std::vector<std::size_t> Sizes() {
  std::vector<std::size_t> sizes = {0,          1,      1023,       1024,      1025,
                                    k705KB - 1, k705KB, k705KB + 1, 2 * k705KB};
  std::mt19937 random(20240601);
  for (int i = 0; i < 4; ++i) sizes.push_back(random() % (4 * k705KB));
  return sizes;
}

TEST_F(TransferTest, RoundTripKeepsBytesAndTime) {
  inputs.sizeIndex = 2;
  for (const std::size_t size : Sizes()) {
    const TempFolder disk;
    const TempFolder folder;
    inputs.outputRoots = {disk.Root()};
    inputs.inputRoots = {disk.Root()};
    inputs.targetFolder = folder.Path();
    const std::string source = MakeSource("file" + std::to_string(size) + ".bin", size);
    const auto pieces =
        static_cast<std::size_t>(PieceCount(static_cast<std::int64_t>(size), k705KB));
    for (std::size_t i = 0; i < pieces; ++i) port.Answer({mrYes});
    transfer.btnSaveClick();
    for (std::size_t i = 0; i < pieces; ++i) port.Answer({mrYes});
    transfer.btnRestoreClick();

    const std::string restored = folder / ("file" + std::to_string(size) + ".bin");
    EXPECT_EQ(port.transcript.back(), "確認/OK: 処理が終了しました") << size;
    EXPECT_TRUE(ReadBytes(restored) == ReadBytes(source)) << size;
    EXPECT_EQ(std::filesystem::last_write_time(std::filesystem::path(restored)),
              std::filesystem::last_write_time(std::filesystem::path(source)))
        << size;
    EXPECT_EQ(files::FileAge(restored), SomeDosTime()) << size;
  }
}

}  // namespace
}  // namespace vellisk::test
