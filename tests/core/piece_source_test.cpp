// The restore through a piece source other than the drive: the places the
// source names, what the restore tells it of each piece, and a source that
// fills in zeros for a piece that is missing.
#include "core/piece_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/piece_census.h"
#include "platform/files/files.h"
#include "tests/core/support/piece_sets.h"
#include "tests/support/memory_piece_reader.h"

namespace vellisk::test {
namespace {

using Transcript = std::vector<std::string>;

// Pieces held in memory. With `fillZeros`, a missing piece is served as zeros
// of the length the restore expects; with `mostPieces` too, every disk is at
// hand and a run of missing pieces is filled with zeros at once.
class MemorySource : public PieceSource {
 public:
  std::map<std::string, std::string> pieces;
  bool fillZeros = false;
  std::optional<std::int64_t> mostPieces;
  std::vector<std::string> opened;
  std::vector<PieceSpan> spans;
  std::vector<PieceRun> runs;

  std::optional<std::int64_t> MostPieces() override { return mostPieces; }
  std::optional<PieceRun> ZeroFilledRun(const PiecePlan& plan, std::int32_t number) override {
    if (!fillZeros || !mostPieces) return std::nullopt;
    auto run = PieceCensus(ListPieces()).MissingFrom(plan, number);
    if (run) runs.push_back(*run);
    return run;
  }

  std::vector<std::string> Labels() const override { return {"memory"}; }
  std::vector<FoundPiece> ListPieces() override {
    std::vector<FoundPiece> found;
    for (const auto& [name, bytes] : pieces) found.push_back(Found(name));
    return found;
  }
  bool HoldsAt(const std::string&, const std::string&) override { return false; }
  std::optional<FoundPiece> FindPiece(const std::string& pieceName) override {
    if (!fillZeros && !pieces.contains(pieceName)) return std::nullopt;
    return Found(pieceName);
  }
  Opened<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) override {
    opened.push_back(piece.place);
    spans.push_back(span);
    const auto found = pieces.find(piece.name);
    if (found != pieces.end()) return std::make_unique<MemoryPieceReader>(found->second);
    return std::make_unique<MemoryPieceReader>(std::string(span.Length(), '\0'), std::string::npos,
                                               true);
  }

 private:
  FoundPiece Found(const std::string& name) { return {name, "memory:" + name, this}; }
};

class PieceSourceTest : public TransferTest {
 protected:
  // report.lzh in three "705KB" pieces: 721920, 721920 and 56160 bytes.
  PieceSourceTest() : data(RandomBytes(2 * k705KB + 56160, 3)) {
    const HeaderBytes header = MakeHeader("report.lzh", data.size(), k705KB).ToBytes();
    source.pieces["report.000"] =
        std::string(header.begin(), header.end()) + data.substr(0, k705KB);
    source.pieces["report.001"] = data.substr(k705KB, k705KB);
    source.pieces["report.002"] = data.substr(2 * k705KB);
    transfer.SetPieceSource(source);
    inputs.targetFolder = target.Path();
  }
  std::string Target() const { return target / "report.lzh"; }

  const std::string data;
  MemorySource source;
};

TEST_P(PieceSourceTest, PiecesComeFromTheSourceWithWhatIsExpectedOfThem) {
  port.Answer({mrYes, mrYes, mrYes});

  EXPECT_EQ(Restore().outcome, ocFinished);

  EXPECT_EQ(ReadBytes(Target()), data);
  EXPECT_EQ(files::FileAge(Target()), SomeDosTime());
  EXPECT_EQ(source.opened, (Transcript{"memory:report.000", "memory:report.000",
                                       "memory:report.001", "memory:report.002"}));
  const std::vector<PieceSpan> spans = {
      {0, BlockSize, 0, 0},  // the header
      {0, BlockSize, k705KB, 0},
      {1, 0, k705KB, k705KB},
      {2, 0, 56160, 2 * k705KB},
  };
  EXPECT_EQ(source.spans, spans);
  EXPECT_EQ(inputs.inputRootReads, 0);
}

TEST_P(PieceSourceTest, AMissingPieceIsAskedForAsOnADrive) {
  source.pieces.erase("report.001");
  port.Answer({mrYes, mrYes, mrNo});

  EXPECT_EQ(Restore().outcome, ocDeclined);

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/YN: 2枚目のフロッピーをセットして下さい",
                                 "警告/YN: 復元元ﾌｧｲﾙが存在しない\r処理を継続しますか？",
                                 "警告/OK: 処理が中止されました",
                             }));
}

// Filled-in zeros complete the file's length, not the file.
TEST_P(PieceSourceTest, AZeroFilledPieceEndsTheRestoreWithoutFinishedOrTheRecordedTime) {
  source.pieces.erase("report.001");
  source.fillZeros = true;
  port.Answer({mrYes, mrYes, mrYes});

  EXPECT_EQ(Restore().outcome, ocSalvaged);

  EXPECT_EQ(port.transcript, (Transcript{
                                 "確認/YN: 1枚目のフロッピーをセットして下さい",
                                 "確認/YN: 2枚目のフロッピーをセットして下さい",
                                 "確認/YN: 3枚目のフロッピーをセットして下さい",
                             }));
  std::string expected = data;
  std::fill_n(expected.begin() + k705KB, k705KB, '\0');
  EXPECT_EQ(ReadBytes(Target()), expected);
  EXPECT_NE(files::FileAge(Target()), SomeDosTime());
}

// With every disk at hand, pieces that are not there are one stretch of
// zeros each run, asked for by no question.
TEST_P(PieceSourceTest, ARunOfMissingPiecesIsFilledWithZerosAtOnce) {
  source.pieces.erase("report.001");
  source.pieces.erase("report.002");
  source.fillZeros = true;
  source.mostPieces = 512;
  port.Answer({mrYes});

  EXPECT_EQ(Restore().outcome, ocSalvaged);

  EXPECT_EQ(port.transcript, (Transcript{"確認/YN: 1枚目のフロッピーをセットして下さい"}));
  EXPECT_EQ(source.runs, (std::vector<PieceRun>{{1, 2, k705KB, k705KB + 56160}}));
  EXPECT_EQ(source.opened, (Transcript{"memory:report.000", "memory:report.000"}));
  std::string expected = data;
  std::fill(expected.begin() + k705KB, expected.end(), '\0');
  EXPECT_EQ(ReadBytes(Target()), expected);
  EXPECT_NE(files::FileAge(Target()), SomeDosTime());
}

// More pieces than the disks at hand could list: no set, and nothing made.
TEST_P(PieceSourceTest, AHeaderPromisingMorePiecesThanTheDisksCouldListIsNoSet) {
  source.mostPieces = 2;
  port.Answer({mrYes});

  EXPECT_EQ(Restore().outcome, ocRefused);

  EXPECT_EQ(port.transcript, (Transcript{"確認/YN: 1枚目のフロッピーをセットして下さい",
                                         "警告/OK: 復元元ﾌｧｲﾙのﾍｯﾀﾞが正しくない"}));
  EXPECT_EQ(port.data.back().pieces, 3);
  EXPECT_EQ(port.data.back().holdable, 2);
  EXPECT_FALSE(files::FileExists(Target()));
}

VELLISK_FOR_EACH_MOVE(PieceSourceTest);

}  // namespace
}  // namespace vellisk::test
