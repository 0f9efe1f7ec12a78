// SOURCE_DATE_EPOCH as the moment written into images: which values count,
// and the DOS date and time each gives, in UTC whatever the time zone.
#include "core/targets/image_time.h"

#include <gtest/gtest.h>

#include "platform/files/dos_time.h"

namespace vellisk {
namespace {

TEST(ImageTimeTest, OnlyAWholeDecimalNumberIsAnEpoch) {
  const struct {
    const char* text;
    std::optional<std::int64_t> epoch;
  } cases[] = {
      {"1600000000", 1600000000},
      {"0", 0},
      {"-1", -1},
      {nullptr, std::nullopt},
      {"", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"+1", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
      {"yesterday", std::nullopt},
      {"99999999999999999999", std::nullopt},  // past 64 bits
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(unset)");
    EXPECT_EQ(EpochFrom(c.text), c.epoch);
  }
}

TEST(ImageTimeTest, AnEpochIsADosTimeInUtc) {
  const auto dos = [](files::DosDateTime t) {
    return static_cast<std::uint32_t>(*files::PackDosTime(t));
  };
  const std::uint32_t firstDay = dos({1980, 1, 1, 0, 0, 0});
  const struct {
    std::int64_t seconds;
    std::uint32_t packed;
  } cases[] = {
      {315532800, firstDay},
      {1600000000, dos({2020, 9, 13, 12, 26, 40})},
      {1600000001, dos({2020, 9, 13, 12, 26, 40})},  // DOS keeps two-second steps
      {951782400, dos({2000, 2, 29, 0, 0, 0})},
      {1709251199, dos({2024, 2, 29, 23, 59, 58})},
      {4354819199, dos({2107, 12, 31, 23, 59, 58})},
      // Outside DOS's years: its first day.
      {315532799, firstDay},
      {4354819200, firstDay},
      {-1, firstDay},
      {INT64_MAX, firstDay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(DosTimeOfUtc(c.seconds), c.packed);
  }
}

}  // namespace
}  // namespace vellisk
