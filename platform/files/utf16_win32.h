#pragma once
// The program's one conversion between byte strings and UTF-16 (Windows
// only): the file layer converts file names here, the forms their text.
#include <optional>
#include <string>
#include <string_view>

namespace vellisk::files {

// Text in a code page (CP_ACP, CP_UTF8, ...) as UTF-16. `flags` are
// MultiByteToWideChar's: with MB_ERR_INVALID_CHARS, nothing when the bytes
// hold a sequence that the code page does not define.
std::optional<std::wstring> ToUtf16(unsigned int codePage, std::string_view text,
                                    unsigned long flags);
// UTF-16 in a code page; characters it lacks become its default character.
std::string FromUtf16(unsigned int codePage, std::wstring_view wide);
std::string ToUtf8(std::wstring_view wide);

}  // namespace vellisk::files
