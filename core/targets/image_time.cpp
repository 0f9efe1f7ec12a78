/*
 * Turns a moment into a packed DOS time or a volume serial number. DosTimeNow and VolumeSerialNow
 * both ask FixedEpoch first and read the clock only when it yields nothing. A fixed moment goes
 * through UTC calendar arithmetic, the clock through localtime, so the time zone affects only the
 * latter; both paths end in Packed.
 */
#include "core/targets/image_time.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/files/dos_time.h"

namespace vellisk {
namespace {

// The high word is the date: year 0 after 1980, month 1 shifted left by 5, plus day 1, gives
// 0x0021.
constexpr std::uint32_t kDosFirstDay = 0x00210000;  // 1980-01-01 00:00:00

std::uint32_t Packed(const files::DosDateTime& time) {
  // Before 1980 or after 2107 the clock is wrong; DOS's own first day then.
  return static_cast<std::uint32_t>(files::PackDosTime(time).value_or(kDosFirstDay));
}

std::optional<std::int64_t> FixedEpoch() {
  return EpochFrom(std::getenv("SOURCE_DATE_EPOCH"));
}

}  // namespace

std::optional<std::int64_t> EpochFrom(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  const char* end = text + std::strlen(text);
  std::int64_t seconds = 0;
  // Parsing stops at the first non-digit, so "12x" fails the end check; a number too large for 64
  // bits sets the error. A leading minus is accepted.
  const auto [stop, error] = std::from_chars(text, end, seconds);
  if (error != std::errc() || stop != end) return std::nullopt;
  return seconds;
}

std::uint32_t DosTimeOfUtc(std::int64_t utcSeconds) {
  // Outside DOS's years, and well before the calendar's arithmetic overflows.
  constexpr std::int64_t kFirst = 315532800;  // 1980-01-01 00:00:00
  constexpr std::int64_t kLast = 4354819199;  // 2107-12-31 23:59:59
  if (utcSeconds < kFirst || utcSeconds > kLast) return kDosFirstDay;
  using namespace std::chrono;
  const sys_seconds at{seconds{utcSeconds}};
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  // DOS stores seconds in steps of two: 4354819199, at 23:59:59, is packed as 23:59:58.
  return Packed({static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
                 static_cast<int>(unsigned{date.day()}), static_cast<int>(time.hours().count()),
                 static_cast<int>(time.minutes().count()),
                 static_cast<int>(time.seconds().count()) & ~1});
}

std::uint32_t DosTimeNow() {
  if (const auto fixed = FixedEpoch()) return DosTimeOfUtc(*fixed);
  const std::time_t now = std::time(nullptr);
  // One thread only: localtime's shared result is safe here, and Windows
  // (msvcrt) has no localtime_r.
  const std::tm local = *std::localtime(&now);
  return Packed({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                 local.tm_sec & ~1});
}

std::uint32_t VolumeSerialNow() {
  const std::int64_t seconds = FixedEpoch().value_or(static_cast<std::int64_t>(std::time(nullptr)));
  // Keeps the low 32 bits without a range check: 4294967296 gives serial 0.
  return static_cast<std::uint32_t>(seconds);
}

}  // namespace vellisk
