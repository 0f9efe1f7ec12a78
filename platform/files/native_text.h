#pragma once
// Conversions between file-name bytes and the program's UTF-8 text, and the
// name stored in a piece set's header, which is written in a code page: the
// ANSI code page on Windows, CP932 (as a Japanese Windows writes it) or a code
// page named by the user elsewhere.
#include <optional>
#include <string>
#include <string_view>

namespace vellisk::files {

// The code page of a header's name on POSIX, as iconv names it.
inline constexpr char kHeaderCodePage[] = "CP932";

// File-name bytes as UTF-8 for messages (Windows: from the ANSI code page).
std::string NativeToUtf8(std::string_view native);

// Whether header names can be converted to and from `codePage`. POSIX: any
// code page iconv knows, without iconv's "//" suffixes (which would drop or
// guess characters). Windows: anything, since only the ANSI code page is used.
bool HeaderCodePageUsable(const std::string& codePage);

// The name as a header stores it, or nothing when the header cannot hold it
// exactly. Windows: the ANSI bytes unchanged. POSIX: the UTF-8 name converted
// to `codePage`, provided that converting back gives the same name (glibc's
// CP932 maps 〜 − — ‖ ¢ £ ¬ ¥ one way only).
std::optional<std::string> HeaderNameFromNative(std::string_view native,
                                                const std::string& codePage);
// A header's name as file-name bytes, or nothing when the bytes are not a
// valid string of `codePage` (Windows: taken as they are).
std::optional<std::string> NativeFromHeaderName(std::string_view stored,
                                                const std::string& codePage);

// The characters of a file name (as code points), or nothing when its bytes
// are not a valid string of the file-name encoding.
std::optional<std::u32string> DecodeNativeName(std::string_view native);

}  // namespace vellisk::files
