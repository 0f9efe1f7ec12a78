/*
 * Converts between code-page bytes and UTF-16 in two calls: the first, given no buffer, returns
 * the length needed, and the second fills a string of that size.
 */
#include "platform/files/utf16_win32.h"

#include <windows.h>

namespace vellisk::files {

std::optional<std::wstring> ToUtf16(unsigned int codePage, std::string_view text,
                                    unsigned long flags) {
  // The system call rejects a length of zero, so empty text is answered here and stays distinct
  // from text that fails to convert.
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (length <= 0) return std::nullopt;
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
  return wide;
}

std::string FromUtf16(unsigned int codePage, std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      WideCharToMultiByte(codePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  // A failed conversion gives the same empty string as empty input.
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(codePage, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::string ToUtf8(std::wstring_view wide) {
  return FromUtf16(CP_UTF8, wide);
}

}  // namespace vellisk::files
