// What a listing of the disks says about a set: the pieces that are there,
// the runs of those that are not, and headers that promise more pieces than
// the disks could ever list.
#include "core/piece_census.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellisk {
namespace {

PiecePlan PlanOf(std::int32_t fileSize, std::int32_t pieceSize) {
  TPieceHeader header;
  header.FileName = "x.lzh";
  header.FileSize = fileSize;
  header.PieceSize = pieceSize;
  return PiecePlan(header, "x.000");
}

// "x.000@a" for a piece found in source a, "1-3 missing @1024+3072" for a run.
std::string Described(const std::vector<SetStretch>& stretches) {
  std::string text;
  for (const SetStretch& s : stretches) {
    if (!text.empty()) text += ", ";
    if (s.found) {
      text += s.found->name + "@" + s.found->place;
    } else {
      text += std::to_string(s.pieces.first) + "-" + std::to_string(s.pieces.last) + " missing @" +
              std::to_string(s.pieces.fileOffset) + "+" + std::to_string(s.pieces.dataBytes);
    }
  }
  return text;
}

struct Listing {
  const char* what;
  std::vector<FoundPiece> listed;  // name, place (standing for the SOURCE)
  std::string survey;              // of x.lzh in 5 pieces of 100 bytes, the last 50
};

TEST(PieceCensus, ASetIsItsPiecesAndTheRunsBetweenThem) {
  const std::vector<Listing> cases = {
      {"whole",
       {{"x.000", "a"}, {"x.001", "a"}, {"x.002", "a"}, {"x.003", "a"}, {"x.004", "a"}},
       "x.000@a, x.001@a, x.002@a, x.003@a, x.004@a"},
      {"the first piece alone", {{"x.000", "a"}}, "x.000@a, 1-4 missing @100+350"},
      {"runs inside and at the end",
       {{"x.003", "b"}, {"x.000", "a"}},
       "x.000@a, 1-2 missing @100+200, x.003@b, 4-4 missing @400+50"},
      {"the first SOURCE that lists a piece gives it, whatever the letter case",
       {{"X.001", "a"}, {"x.001", "b"}, {"x.000", "b"}},
       "x.000@b, X.001@a, 2-4 missing @200+250"},
      {"other sets, other names and pieces past the end are no part of it",
       {{"x.000", "a"}, {"y.001", "a"}, {"x.005", "a"}, {"x.1000", "a"}, {"xx.002", "a"}},
       "x.000@a, 1-4 missing @100+350"},
  };
  const PiecePlan plan = PlanOf(450, 100);
  for (const Listing& c : cases) {
    EXPECT_EQ(Described(PieceCensus(c.listed).Survey(plan)), c.survey) << c.what;
  }
}

TEST(PieceCensus, AMissingRunStartsWhereAsked) {
  const PieceCensus census({{"x.000", "a"}, {"x.003", "a"}});
  const PiecePlan plan = PlanOf(450, 100);
  EXPECT_EQ(census.MissingFrom(plan, 0), std::nullopt);
  EXPECT_EQ(census.MissingFrom(plan, 1), (PieceRun{1, 2, 100, 200}));
  EXPECT_EQ(census.MissingFrom(plan, 2), (PieceRun{2, 2, 200, 100}));
  EXPECT_EQ(census.MissingFrom(plan, 3), std::nullopt);
  EXPECT_EQ(census.MissingFrom(plan, 4), (PieceRun{4, 4, 400, 50}));
  EXPECT_EQ(census.MissingFrom(plan, 5), std::nullopt);
}

// Two billion promised pieces cost no more than the two that are there.
TEST(PieceCensus, WorkFollowsTheListingNotThePromise) {
  const PiecePlan plan = PlanOf(2147483647, 1);
  const PieceCensus census({{"x.000", "a"}, {"x.7", "a"}, {"x.007", "a"}});
  EXPECT_EQ(Described(census.Survey(plan)),
            "x.000@a, 1-6 missing @1+6, x.007@a, 8-2147483646 missing @8+2147483639");
  EXPECT_EQ(census.MissingFrom(plan, 8), (PieceRun{8, 2147483646, 8, 2147483639}));
}

}  // namespace
}  // namespace vellisk
