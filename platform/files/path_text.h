#pragma once
// Path and name text, scanned by characters of the file-name encoding (the
// ANSI code page on Windows, UTF-8 elsewhere): the trail byte of a Shift-JIS
// character such as "ソ" (83 5C) is never taken for "\". Windows separates
// folders with "\", "/" and ":"; POSIX only with "/", where "\" and ":" are
// ordinary characters of a name.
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

// The part after the last separator.
std::string ExtractFileName(std::string_view path);
// Cuts the path before its extension (a "." after the last separator) and
// appends `extension`.
std::string ChangeFileExt(std::string_view path, std::string_view extension);

// The folder without the separators it ends in ("\\" and "/" on Windows, "/"
// on POSIX), so that a name joined to it takes one; the root gives "".
std::string WithoutTrailingSeparators(std::string_view folder);
// The folder with one separator at its end, for names to be joined to it.
std::string AsFolderRoot(std::string_view folder);

// Letters A to Z as a to z, every other byte or character as it is: how FAT,
// and the DOS and Windows that wrote the disks, compare names.
template <typename Char>
constexpr Char AsciiLower(Char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<Char>(c - 'A' + 'a') : c;
}
inline std::string AsciiLowered(std::string text) {
  for (char& c : text) c = AsciiLower(c);
  return text;
}

// The part after the last "\", "/" or ":" on every system: a piece header
// holds a Windows name, which loses any drive or folder part this way.
std::string ExtractWindowsFileName(std::string_view name);

}  // namespace vellisk::files
