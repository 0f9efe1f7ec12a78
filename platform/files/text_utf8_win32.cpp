// The command line's file names on Windows: UTF-8, so that any name reaches
// the disk whatever the ANSI code page; a header's name is converted by the
// system's code-page tables. (What UTF-8 names share with POSIX is in
// utf8_names.cpp.)
#include <windows.h>

#include "platform/files/code_page_win32.h"
#include "platform/files/native_text.h"
#include "platform/files/utf16_win32.h"
#include "platform/files/wide_path_win32.h"

namespace vellisk::files {

// A name that is not valid UTF-8 names nothing: it must not reach a file
// whose name differs.
std::wstring WidePath(std::string_view path) {
  return ToUtf16(CP_UTF8, path, MB_ERR_INVALID_CHARS).value_or(std::wstring());
}

std::string PathFromWide(std::wstring_view wide) {
  return ToUtf8(wide);
}

bool HeaderCodePageUsable(const std::string& codePage) {
  return CodePageNumber(codePage).has_value();
}

// Windows replaces what a code page lacks with a look-alike or "?" without a
// word: a name is stored only when it comes back unchanged.
std::optional<std::string> HeaderNameFromNative(std::string_view native,
                                                const std::string& codePage) {
  const auto number = CodePageNumber(codePage);
  const auto wide = ToUtf16(CP_UTF8, native, MB_ERR_INVALID_CHARS);
  if (!number || !wide) return std::nullopt;
  std::string stored = FromUtf16(*number, *wide);
  if (stored.empty() != wide->empty()) return std::nullopt;
  if (ToUtf16(*number, stored, MB_ERR_INVALID_CHARS) != wide) return std::nullopt;
  return stored;
}

std::optional<std::string> NativeFromHeaderName(std::string_view stored,
                                                const std::string& codePage) {
  const auto number = CodePageNumber(codePage);
  if (!number) return std::nullopt;
  const auto wide = ToUtf16(*number, stored, MB_ERR_INVALID_CHARS);
  if (!wide) return std::nullopt;
  return ToUtf8(*wide);
}

}  // namespace vellisk::files
