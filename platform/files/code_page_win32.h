#pragma once
// A code page as the user names it, as Windows numbers it. Internal to this
// folder.
#include <optional>
#include <string>

namespace vellisk::files {

// "932", "CP932", "windows-1252", "IBM437", "Shift_JIS", "UTF-8", ... (letter
// case aside), provided that this Windows can convert it; otherwise nothing.
std::optional<unsigned int> CodePageNumber(const std::string& name);

}  // namespace vellisk::files
