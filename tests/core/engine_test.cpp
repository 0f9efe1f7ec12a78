// What the engine's check reports, as a front end reads it: each piece's
// condition, the runs of missing pieces, and the set's state.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "tests/core/support/piece_sets.h"

namespace vellisk::test {
namespace {

using engine::PieceCondition;

// Three pieces of 705KB and a short fourth: report.000 to report.003.
class EngineCheckTest : public ::testing::Test {
 protected:
  // The set as a split of `file` writes it.
  EngineCheckTest() {
    WriteBytes(file, data);
    TPieceHeader header = MakeHeader("report.lzh", data.size(), k705KB);
    header.FileDate = files::FileAge(file);
    WritePieceSet(drive.Root(), "report", header, data);
  }

  std::string Piece(int number) const { return PieceFile(drive.Root(), "report", number); }

  engine::CheckReport Check() const { return engine::Check({.sources = {drive.Path()}}); }

  TempFolder drive;
  TempFolder sources;
  const std::string file = sources / "report.lzh";
  const std::string data = std::string(3 * k705KB + 10, 'v');
};

TEST_F(EngineCheckTest, AWholeSetIsWholeAndEachPieceIsPresent) {
  const engine::CheckReport report = Check();

  ASSERT_EQ(report.sets.size(), 1u);
  const engine::SetFindings& set = report.sets[0];
  EXPECT_EQ(set.name, "report.lzh");
  EXPECT_EQ(set.pieceCount, 4);
  EXPECT_EQ(set.state, engine::SetState::Whole);
  ASSERT_EQ(set.pieces.size(), 4u);
  for (const engine::PieceFinding& piece : set.pieces) {
    EXPECT_EQ(piece.condition, PieceCondition::Present) << piece.name;
  }
  EXPECT_TRUE(report.Whole());
}

// A piece cut short, one with bytes beyond its plan, and a run of two
// missing pieces: each is judged, and the run is one finding.
TEST_F(EngineCheckTest, ShortLongAndMissingPiecesAreEachLostToTheSet) {
  WriteBytes(Piece(0), ReadBytes(Piece(0)) + "x");
  WriteBytes(Piece(1), ReadBytes(Piece(1)).substr(0, 100));
  std::remove(Piece(2).c_str());
  std::remove(Piece(3).c_str());

  const engine::CheckReport report = Check();

  ASSERT_EQ(report.sets.size(), 1u);
  const engine::SetFindings& set = report.sets[0];
  ASSERT_EQ(set.pieces.size(), 3u);
  EXPECT_EQ(set.pieces[0].condition, PieceCondition::Long);
  EXPECT_EQ(set.pieces[0].length, set.pieces[0].expected + 1);
  EXPECT_EQ(set.pieces[1].condition, PieceCondition::Short);
  EXPECT_EQ(set.pieces[1].length, 100);
  EXPECT_TRUE(set.pieces[2].missing);
  EXPECT_EQ(set.pieces[2].name, "report.002");
  EXPECT_EQ(set.pieces[2].lastName, "report.003");
  EXPECT_EQ(set.pieces[2].fileOffset, 2 * k705KB);
  EXPECT_EQ(set.pieces[2].dataBytes, k705KB + 10);
  EXPECT_EQ(set.lost, 4);
  EXPECT_EQ(set.state, engine::SetState::NotWhole);
  EXPECT_FALSE(report.Whole());
}

TEST_F(EngineCheckTest, AgainstTheFileEveryPieceMatchesUntilOneDiffers) {
  std::string changed = ReadBytes(Piece(2));
  changed[7] = 'w';
  WriteBytes(Piece(2), changed);

  const engine::CheckReport report = engine::Check({.sources = {drive.Path()}, .against = file});

  ASSERT_TRUE(report.against);
  const engine::AgainstFindings& against = *report.against;
  ASSERT_EQ(against.pieces.size(), 4u);
  EXPECT_EQ(against.pieces[0].compared.result, TCompareResult::Same);
  EXPECT_EQ(against.pieces[2].compared.result, TCompareResult::Differs);
  EXPECT_EQ(against.pieces[2].compared.offset, 7);
  EXPECT_FALSE(against.whole);
  EXPECT_FALSE(report.Whole());
}

}  // namespace
}  // namespace vellisk::test
