// The names of a set's PAR2 files: each name made is read back as the same
// set's, and names of other sets, other files or in other letter case are
// told apart.
#include "recovery/par2/recovery_names.h"

#include <gtest/gtest.h>

#include <string>

namespace vellisk::test {
namespace {

TEST(RecoveryNames, AreMadeAsPar2cmdlineNamesThemAndReadBackAsTheSet) {
  const struct {
    std::string made;
    const char* name;
    bool further;
  } kCases[] = {
      {par2::IndexFileName("r"), "r.par2", false},
      {par2::RecoveryFileName("r"), "r.vol0+1.par2", true},
      {par2::RecoveryFileName("r", 2, 3), "r.vol2+1.par2", true},
      {par2::RecoveryFileName("r", 0, 10), "r.vol00+1.par2", true},
      {par2::RecoveryFileName("r", 9, 10), "r.vol09+1.par2", true},
      {par2::RecoveryFileName("r", 11, 12), "r.vol11+1.par2", true},
      {par2::RecoveryFileName("r", 5, 100), "r.vol005+1.par2", true},
      {par2::DescriptionFileName("r", 0, 0), "r.par2", false},
      {par2::DescriptionFileName("r", 1, 0), "r.part2.par2", true},
      {par2::DescriptionFileName("r", 2, 0), "r.part3.par2", true},
      {par2::DescriptionFileName("r", 0, 1), "r.copy.par2", true},
      {par2::DescriptionFileName("r", 1, 1), "r.copy2.par2", true},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(c.made, c.name);
    const auto parsed = par2::ParsePar2Name(c.made);
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(parsed->stem, "r") << c.name;
    EXPECT_EQ(parsed->further, c.further) << c.name;
  }
  EXPECT_EQ(par2::AnyRecoveryFileName("r"), "r.vol*.par2");
}

// A set's NAME may itself hold dots; only the tag next to .par2 is the file's.
TEST(RecoveryNames, ReadTheStemOfAnySpellingAndNothingOfOtherFiles) {
  const struct {
    const char* name;
    const char* stem;  // nullptr: no PAR2 file
    bool further;
  } kCases[] = {
      {"REPORT.PAR2", "REPORT", false},
      {"Report.VOL0+1.Par2", "Report", true},
      {"report.COPY2.par2", "report", true},
      {"report.lzh.par2", "report.lzh", false},
      {"report.lzh.vol3+1.par2", "report.lzh", true},
      {"report.lzh.part2.par2", "report.lzh", true},
      {".par2", "", false},
      {"report.000", nullptr, false},
      {"report.par", nullptr, false},
      {"report.par2.000", nullptr, false},
      {"par2", nullptr, false},
  };
  for (const auto& c : kCases) {
    const auto parsed = par2::ParsePar2Name(c.name);
    if (!c.stem) {
      EXPECT_FALSE(parsed) << c.name;
      continue;
    }
    ASSERT_TRUE(parsed) << c.name;
    EXPECT_EQ(parsed->stem, c.stem) << c.name;
    EXPECT_EQ(parsed->further, c.further) << c.name;
  }
}

}  // namespace
}  // namespace vellisk::test
