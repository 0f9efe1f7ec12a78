#pragma once
// The MS-DOS packed date and time: date in the high 16 bits,
// (year - 1980) * 512 + month * 32 + day; time in the low 16 bits,
// hour * 2048 + minute * 32 + seconds / 2.
#include <cstdint>
#include <optional>

namespace vellisk::files {

struct DosDateTime {
  int Year = 1980;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;  // even; an odd value is rounded down when packed
  bool operator==(const DosDateTime&) const = default;
};

// Nothing when the time lies outside 1980..2107 or a field is out of range.
std::optional<std::int32_t> PackDosTime(const DosDateTime& time);
std::optional<DosDateTime> UnpackDosTime(std::int32_t packed);

}  // namespace vellisk::files
