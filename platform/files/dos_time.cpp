/*
 * Converts between separate date fields and the packed form, holding both directions to the same
 * range check.
 */
#include "platform/files/dos_time.h"

namespace vellisk::files {
namespace {

bool InRange(int value, int low, int high) {
  return value >= low && value <= high;
}

bool Valid(const DosDateTime& t) {
  return InRange(t.Year, 1980, 2107) && InRange(t.Month, 1, 12) && InRange(t.Day, 1, 31) &&
         InRange(t.Hour, 0, 23) && InRange(t.Minute, 0, 59) && InRange(t.Second, 0, 59);
}

}  // namespace

std::optional<std::int32_t> PackDosTime(const DosDateTime& t) {
  if (!Valid(t)) return std::nullopt;
  const std::uint32_t date = (t.Year - 1980) * 512 + t.Month * 32 + t.Day;
  const std::uint32_t time = t.Hour * 2048 + t.Minute * 32 + t.Second / 2;
  // From 2044 on the result is negative: 64 * 512 sets the top bit of the date. Callers cannot
  // take a negative value for a failure.
  return static_cast<std::int32_t>(date << 16 | time);
}

std::optional<DosDateTime> UnpackDosTime(std::int32_t packed) {
  const auto bits = static_cast<std::uint32_t>(packed);
  const std::uint32_t date = bits >> 16;
  const std::uint32_t time = bits & 0xFFFF;
  DosDateTime t;
  t.Year = static_cast<int>(date >> 9) + 1980;
  t.Month = static_cast<int>(date >> 5 & 15);
  t.Day = static_cast<int>(date & 31);
  t.Hour = static_cast<int>(time >> 11);
  t.Minute = static_cast<int>(time >> 5 & 63);
  t.Second = static_cast<int>(time & 31) * 2;
  // The bit fields hold more than the valid ranges, such as month 0 or second 62. A packed -1 has
  // month 15 and is refused here.
  if (!Valid(t)) return std::nullopt;
  return t;
}

}  // namespace vellisk::files
