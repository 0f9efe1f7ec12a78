#pragma once
// Why a SOURCE cannot be read, and why a FAT volume is refused, worded in the
// user's language. Paths and the system's texts come out escaped for a
// terminal.
#include <string>

#include "core/sources/open_source.h"
#include "formats/fat/fat_fault.h"

namespace vellisk::cli {

// "a.img: not a floppy image this program can read: its FATs differ".
std::string WordSourceFailure(const SourceFailure& failure);
// "its FATs differ"; `text` is what shows for a fault without its own words.
std::string WordFatReason(const fat::FatReason& reason, const std::string& text);

}  // namespace vellisk::cli
