/*
 * Converts text between UTF-16 and either UTF-8 or the ANSI code page, through the shared
 * conversion helpers.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include "platform/files/utf16_win32.h"

namespace vcl {
namespace {

std::wstring Widen(UINT codePage, std::string_view text) {
  // A failed conversion comes back as an empty string.
  return vellisk::files::ToUtf16(codePage, text, 0).value_or(std::wstring());
}

}  // namespace

std::wstring ToWide(std::string_view utf8) {
  return Widen(CP_UTF8, utf8);
}
std::string FromWide(std::wstring_view wide) {
  return vellisk::files::ToUtf8(wide);
}
std::wstring AnsiToWide(std::string_view ansi) {
  return Widen(CP_ACP, ansi);
}
std::string WideToAnsi(std::wstring_view wide) {
  return vellisk::files::FromUtf16(CP_ACP, wide);
}

}  // namespace vcl
