// The reader of compiled catalogues that the Windows command line uses,
// judged against what GNU msgfmt writes: the Japanese catalogue in both
// byte orders, and catalogues cut short or not catalogues at all.
#include "app/cli/mo_catalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using vellisk::cli::MoCatalog;

std::string Slurped(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class MoCatalogTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MoCatalogTest, FindsTextsAndTheOnePluralFormOfJapanese) {
  const std::string bytes = Slurped(GetParam());
  ASSERT_FALSE(bytes.empty()) << GetParam();
  const auto catalog = MoCatalog::Parse(bytes);
  ASSERT_TRUE(catalog);

  EXPECT_STREQ(catalog->Find("Insert disk {1}."), "{1}枚目のフロッピーをセットして下さい");
  EXPECT_STREQ(catalog->Find("Finished."), "処理が終了しました");
  EXPECT_EQ(catalog->Find("a text no catalogue has"), nullptr);
  EXPECT_EQ(catalog->Find(""), nullptr) << "the header is no translation";
  for (const int count : {1, 2, 70}) {
    EXPECT_STREQ(catalog->FindPlural("{3} disk is needed.", count),
                 "{3}枚のフロッピーディスクが必要です。");
  }
  EXPECT_EQ(catalog->FindPlural("Finished.", 2), nullptr) << "not a plural entry";
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, MoCatalogTest,
                         ::testing::Values(VELLISK_JA_MO, VELLISK_JA_MO_BIG_ENDIAN));

TEST(MoCatalog, RefusesWhatIsNoWholeCatalogue) {
  const std::string bytes = Slurped(VELLISK_JA_MO);
  ASSERT_GT(bytes.size(), 100u);
  EXPECT_FALSE(MoCatalog::Parse(""));
  EXPECT_FALSE(MoCatalog::Parse("not a catalogue at all"));
  EXPECT_FALSE(MoCatalog::Parse(bytes.substr(0, 40))) << "tables cut off";
  EXPECT_FALSE(MoCatalog::Parse(bytes.substr(0, bytes.size() - 10))) << "strings cut off";
}

}  // namespace
