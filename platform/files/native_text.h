#pragma once
// Conversions between file-name bytes and the program's UTF-8 text, and the
// name stored in a piece set's header, which the reading systems take as CP932.
#include <optional>
#include <string>
#include <string_view>

namespace vellisk::files {

// File-name bytes as UTF-8 for messages (Windows: from the ANSI code page).
std::string NativeToUtf8(std::string_view native);

// The name as the header stores it. Windows: the ANSI bytes unchanged. POSIX:
// CP932 when the UTF-8 name converts, else its UTF-8 bytes unchanged.
std::string HeaderNameFromNative(std::string_view native);
// A header's name as file-name bytes, or nothing when the bytes spell no
// character string. POSIX: valid UTF-8 as it is, else converted from CP932.
std::optional<std::string> NativeFromHeaderName(std::string_view stored);

// The characters of a file name (as code points), or nothing when its bytes
// are not a valid string of the file-name encoding.
std::optional<std::u32string> DecodeNativeName(std::string_view native);

}  // namespace vellisk::files
