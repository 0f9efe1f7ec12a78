// Pieces checked where they lie in a restored file, several side by side:
// each verdict is its own piece's, whichever lane and round it was read in,
// with every lane set this processor offers, and a file that ends early is
// a failure, not a verdict.
#include "transfer/parity/in_place_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/files/unique_file.h"
#include "tests/par2/support/par2_fixture.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

constexpr std::size_t kHeaderBytes = 1024;  // as MakePieces puts before the first piece's data
// More than one chunk per piece, and not whole MD5 blocks.
constexpr std::size_t kDataPerPiece = 70001;

class InPlaceCheckTest : public ::testing::Test {
 protected:
  // Two rounds of the widest lanes, and some pieces more, the last short.
  InPlaceCheckTest() : FPieces(MakePieces("report", 34 * kDataPerPiece + 1234, kDataPerPiece, 7)) {
    std::int64_t offset = 0;
    for (const PieceBytes& piece : FPieces) {
      const std::size_t ahead = &piece == &FPieces.front() ? kHeaderBytes : 0;
      FRecorded.push_back({piece.bytes.size(), par2::Md5Of(piece.bytes), {}, {}});
      FData.insert(FData.end(), piece.bytes.begin() + ahead, piece.bytes.end());
      FSpans.push_back({offset, static_cast<std::int64_t>(piece.bytes.size() - ahead)});
      offset += FSpans.back().second;
    }
    FHeader.assign(FPieces.front().bytes.begin(), FPieces.front().bytes.begin() + kHeaderBytes);
  }

  InPlaceMatch Match(par2::Md5Lanes lanes) {
    std::ofstream(FFolder / "report.lzh", std::ios::binary)
        .write(reinterpret_cast<const char*>(FData.data()),
               static_cast<std::streamsize>(FData.size()));
    const files::UniqueFile file(files::FileOpen(FFolder / "report.lzh"));
    std::vector<PieceInPlace> pieces;
    for (std::size_t k = 0; k < FPieces.size(); ++k) {
      const par2::ByteView ahead = k == 0 ? par2::ByteView(FHeader) : par2::ByteView();
      pieces.push_back({FSpans[k].first, FSpans[k].second, ahead, &FRecorded[k]});
    }
    return MatchInPlace(file.get(), files::SystemIo(), pieces, lanes);
  }

  // Where the data of piece `k` starts in the file.
  std::size_t DataOf(std::size_t k) const { return static_cast<std::size_t>(FSpans[k].first); }

  TempFolder FFolder;
  std::vector<PieceBytes> FPieces;
  std::vector<par2::FileDigests> FRecorded;
  std::vector<std::pair<std::int64_t, std::int64_t>> FSpans;  // offset, data bytes
  Bytes FData;                                                // the restored file
  Bytes FHeader;  // the first piece's, as read from its disk
};

TEST_F(InPlaceCheckTest, EachPieceIsJudgedByItsOwnBytesInEveryLaneSet) {
  const struct {
    const char* what;
    std::function<void(std::size_t width)> damage;
    std::function<std::vector<std::size_t>(std::size_t width)> unmatched;
  } cases[] = {
      {"whole", [](std::size_t) {}, [](std::size_t) { return std::vector<std::size_t>{}; }},
      {"the header as read differs", [this](std::size_t) { FHeader[100] ^= 1; },
       [](std::size_t) { return std::vector<std::size_t>{0}; }},
      {"the first piece's first data byte", [this](std::size_t) { FData[0] ^= 1; },
       [](std::size_t) { return std::vector<std::size_t>{0}; }},
      {"the last byte of a piece, not the first of the next",
       [this](std::size_t) { FData[DataOf(6) - 1] ^= 1; },
       [](std::size_t) { return std::vector<std::size_t>{5}; }},
      {"a piece that a lane takes once its first piece ends",
       [this](std::size_t width) { FData[DataOf(width + 1) + 66000] ^= 1; },
       [](std::size_t width) { return std::vector<std::size_t>{width + 1}; }},
      {"the last piece, and a recorded length one more than the first's",
       [this](std::size_t) {
         FData.back() ^= 1;
         FRecorded[0].length += 1;
       },
       [](std::size_t) {
         return std::vector<std::size_t>{0, 34};
       }},
  };
  for (const par2::Md5Lanes lanes : par2::Md5LanesHere()) {
    const auto width = static_cast<std::size_t>(lanes);
    for (const auto& test : cases) {
      SCOPED_TRACE(std::string(test.what) + ", lanes " + std::to_string(width));
      const Bytes data = FData, header = FHeader;
      const std::vector<par2::FileDigests> recorded = FRecorded;
      test.damage(width);

      const InPlaceMatch match = Match(lanes);

      EXPECT_EQ(match.failure, "");
      std::vector<bool> expected(FPieces.size(), true);
      for (const std::size_t k : test.unmatched(width)) expected[k] = false;
      EXPECT_EQ(match.matched, expected);
      FData = data, FHeader = header, FRecorded = recorded;
    }
  }
}

TEST_F(InPlaceCheckTest, AFileThatEndsBeforeTheLastPieceIsAFailure) {
  FData.resize(FData.size() - 10);

  const InPlaceMatch match = Match(par2::FastestMd5Lanes());

  EXPECT_NE(match.failure, "");
  EXPECT_EQ(match.matched, std::vector<bool>(FPieces.size(), false));
}

}  // namespace
}  // namespace vellisk::test
