// The window's file names: bytes in the ANSI code page, as the window has
// always named files; a header holds them unchanged.
#include <windows.h>

#include "platform/files/native_text.h"
#include "platform/files/path_text.h"
#include "platform/files/utf16_win32.h"
#include "platform/files/wide_path_win32.h"

namespace vellisk::files {
namespace {

bool IsHighSurrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

}  // namespace

std::wstring WidePath(std::string_view path) {
  return ToUtf16(CP_ACP, path, 0).value_or(std::wstring());
}

std::string PathFromWide(std::wstring_view wide) {
  return FromUtf16(CP_ACP, wide);
}

std::size_t CharLength(std::string_view text, std::size_t at) {
  const bool lead = IsDBCSLeadByteEx(CP_ACP, static_cast<BYTE>(text[at]));
  return lead && at + 1 < text.size() ? 2 : 1;
}

std::string NativeToUtf8(std::string_view native) {
  return ToUtf8(ToUtf16(CP_ACP, native, 0).value_or(std::wstring()));
}

bool HeaderCodePageUsable(const std::string&) {
  return true;
}

// The header holds the ANSI code page's bytes, as every reading system of the
// same code page takes them.
std::optional<std::string> HeaderNameFromNative(std::string_view native, const std::string&) {
  return std::string(native);
}

std::optional<std::string> NativeFromHeaderName(std::string_view stored, const std::string&) {
  return std::string(stored);
}

std::optional<std::u32string> DecodeNativeName(std::string_view native) {
  const auto wide = ToUtf16(CP_ACP, native, MB_ERR_INVALID_CHARS);
  if (!wide) return std::nullopt;
  std::u32string chars;
  for (std::size_t i = 0; i < wide->size(); ++i) {
    const wchar_t c = (*wide)[i];
    if (IsHighSurrogate(c) && i + 1 < wide->size()) {
      chars += 0x10000 + ((c - 0xD800) << 10) + ((*wide)[++i] - 0xDC00);
    } else {
      chars += static_cast<char32_t>(c);
    }
  }
  return chars;
}

}  // namespace vellisk::files
