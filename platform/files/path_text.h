#pragma once
// Path and name text, scanned by characters of the file-name encoding (the
// ANSI code page on Windows, UTF-8 elsewhere): the trail byte of a Shift-JIS
// character such as "ソ" (83 5C) is never taken for "\".
#include <cstddef>
#include <string>
#include <string_view>

namespace vellisk::files {

#ifdef _WIN32
constexpr char kPathDelim = '\\';
#else
constexpr char kPathDelim = '/';
#endif

// Length in bytes of the character that starts at `at` (at least 1).
std::size_t CharLength(std::string_view text, std::size_t at);

// The part after the last "\", "/" or ":".
std::string ExtractFileName(std::string_view path);
// Cuts the path before its extension (a "." after the last "\", "/" or ":")
// and appends `extension`.
std::string ChangeFileExt(std::string_view path, std::string_view extension);

}  // namespace vellisk::files
