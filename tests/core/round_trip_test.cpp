// Split then restore files of many sizes: the same bytes and the same time.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/files/files.h"
#include "tests/core/support/piece_sets.h"

namespace vellisk::test {
namespace {

std::vector<std::size_t> Sizes(std::size_t move) {
  std::vector<std::size_t> sizes = {0,      1,          1023,       1024,     1025,    k705KB - 1,
                                    k705KB, k705KB + 1, 2 * k705KB, move - 1, move + 1};
  std::mt19937 random(20240601);
  for (int i = 0; i < 4; ++i) sizes.push_back(random() % (4 * k705KB));
  std::sort(sizes.begin(), sizes.end());
  sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
  return sizes;
}

TEST_P(TransferTest, RoundTripKeepsBytesAndTime) {
  inputs.sizeIndex = 2;
  for (const std::size_t size : Sizes(MoveBytes())) {
    const TempFolder disk;
    const TempFolder folder;
    inputs.outputRoots = {disk.Root()};
    inputs.inputRoots = {disk.Root()};
    inputs.targetFolder = folder.Path();
    const std::string source = MakeSource("file" + std::to_string(size) + ".bin", size);
    const auto pieces =
        static_cast<std::size_t>(PieceCount(static_cast<std::int64_t>(size), k705KB));
    for (std::size_t i = 0; i < pieces; ++i) port.Answer({mrYes});
    Split();
    for (std::size_t i = 0; i < pieces; ++i) port.Answer({mrYes});
    Restore();

    const std::string restored = folder / ("file" + std::to_string(size) + ".bin");
    EXPECT_EQ(port.transcript.back(), "確認/OK: 処理が終了しました") << size;
    EXPECT_TRUE(ReadBytes(restored) == ReadBytes(source)) << size;
    EXPECT_EQ(std::filesystem::last_write_time(std::filesystem::path(restored)),
              std::filesystem::last_write_time(std::filesystem::path(source)))
        << size;
    EXPECT_EQ(files::FileAge(restored), SomeDosTime()) << size;
  }
}

// After every move, so that the window can stay alive in long copies: the
// bytes of the current piece so far, which never go back within a piece and
// end at the piece's length.
void ExpectProgressThroughPieces(const std::vector<std::int32_t>& progress,
                                 const std::vector<std::int32_t>& pieces) {
  std::size_t piece = 0;
  std::int32_t last = 0;
  for (const std::int32_t done : progress) {
    if (done < last) {  // the next piece
      EXPECT_EQ(last, pieces[piece]) << "piece " << piece;
      ++piece;
    }
    ASSERT_LT(piece, pieces.size());
    EXPECT_LE(done, pieces[piece]);
    last = done;
  }
  EXPECT_EQ(piece + 1, pieces.size());
  EXPECT_EQ(last, pieces.back());
}

TEST_P(TransferTest, ProgressIsReportedAfterEveryMove) {
  MakeSource("data.lzh", 3000000);
  const std::vector<std::int32_t> pieces = {k1410KB, k1410KB, 3000000 - 2 * k1410KB};
  port.Answer({mrYes, mrYes, mrYes});
  Split();
  ExpectProgressThroughPieces(port.progress, pieces);
  // Never less often than once per move.
  EXPECT_GE(port.progress.size(), 3000000 / MoveBytes());

  port.progress.clear();
  port.Answer({mrYes, mrYes, mrYes});
  Restore();
  ExpectProgressThroughPieces(port.progress, pieces);
  EXPECT_GE(port.progress.size(), 3000000 / MoveBytes());
  EXPECT_EQ(port.transcript.back(), "確認/OK: 処理が終了しました");
}

}  // namespace
}  // namespace vellisk::test
