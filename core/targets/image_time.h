#pragma once
// The moment written into floppy images: the dates of the pieces' entries
// and, as DOS made them, the serial numbers of new volumes. It is the clock,
// unless SOURCE_DATE_EPOCH holds a number of seconds since 1970: then it is
// that moment in UTC, so that the same split writes the same bytes on any
// machine, in any time zone, on any day.
#include <cstdint>
#include <optional>

namespace vellisk {

// The seconds that a SOURCE_DATE_EPOCH value names; nothing when `text` is
// missing, empty, or anything but a whole decimal number.
std::optional<std::int64_t> EpochFrom(const char* text);

// `utcSeconds` since 1970 as UTC, packed as MS-DOS packs a time; DOS's own
// first day when that lies outside 1980..2107.
std::uint32_t DosTimeOfUtc(std::int64_t utcSeconds);

// The moment now, packed as MS-DOS packs it: the local time, as a DOS that
// wrote the piece would record it, or SOURCE_DATE_EPOCH's.
std::uint32_t DosTimeNow();

// The serial number of a volume formatted now: the seconds since 1970.
std::uint32_t VolumeSerialNow();

}  // namespace vellisk
