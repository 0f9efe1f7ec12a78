// Pieces checked where they lie in a restored file: each verdict is its own
// piece's, whichever chunk the damage lies in, and a file that ends early is
// a failure, not a verdict.
#include "recovery/in_place_check.h"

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
  // Many pieces, the last short.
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

  InPlaceMatch Match() {
    std::ofstream(FFolder / "report.lzh", std::ios::binary)
        .write(reinterpret_cast<const char*>(FData.data()),
               static_cast<std::streamsize>(FData.size()));
    const files::UniqueFile file(files::FileOpen(FFolder / "report.lzh"));
    std::vector<PieceInPlace> pieces;
    for (std::size_t k = 0; k < FPieces.size(); ++k) {
      const par2::ByteView ahead = k == 0 ? par2::ByteView(FHeader) : par2::ByteView();
      pieces.push_back({FSpans[k].first, FSpans[k].second, ahead, &FRecorded[k]});
    }
    return MatchInPlace(file.get(), files::SystemIo(), pieces);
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

TEST_F(InPlaceCheckTest, EachPieceIsJudgedByItsOwnBytes) {
  const struct {
    const char* what;
    std::function<void()> damage;
    std::vector<std::size_t> unmatched;
  } cases[] = {
      {"whole", [] {}, {}},
      {"the header as read differs", [this] { FHeader[100] ^= 1; }, {0}},
      {"the first piece's first data byte", [this] { FData[0] ^= 1; }, {0}},
      {"the last byte of a piece, not the first of the next",
       [this] { FData[DataOf(6) - 1] ^= 1; },
       {5}},
      {"a byte in a piece's second chunk", [this] { FData[DataOf(17) + 66000] ^= 1; }, {17}},
      {"the last piece, and a recorded length one more than the first's",
       [this] {
         FData.back() ^= 1;
         FRecorded[0].length += 1;
       },
       {0, 34}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    const Bytes data = FData, header = FHeader;
    const std::vector<par2::FileDigests> recorded = FRecorded;
    test.damage();

    const InPlaceMatch match = Match();

    EXPECT_EQ(match.failure, "");
    std::vector<bool> expected(FPieces.size(), true);
    for (const std::size_t k : test.unmatched) expected[k] = false;
    EXPECT_EQ(match.matched, expected);
    FData = data, FHeader = header, FRecorded = recorded;
  }
}

TEST_F(InPlaceCheckTest, AFileThatEndsBeforeTheLastPieceIsAFailure) {
  FData.resize(FData.size() - 10);

  const InPlaceMatch match = Match();

  EXPECT_NE(match.failure, "");
  EXPECT_EQ(match.matched, std::vector<bool>(FPieces.size(), false));
}

}  // namespace
}  // namespace vellisk::test
