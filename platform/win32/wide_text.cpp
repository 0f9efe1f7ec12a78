#include "platform/win32/wide_text.h"

#include <windows.h>

namespace vcl {
namespace {

std::wstring Widen(UINT codePage, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int count = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, wide.data(), count);
  return wide;
}

std::string Narrow(UINT codePage, std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int count =
      WideCharToMultiByte(codePage, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), size, narrow.data(), count, nullptr, nullptr);
  return narrow;
}

}  // namespace

std::wstring ToWide(std::string_view utf8) {
  return Widen(CP_UTF8, utf8);
}
std::string FromWide(std::wstring_view wide) {
  return Narrow(CP_UTF8, wide);
}
std::wstring AnsiToWide(std::string_view ansi) {
  return Widen(CP_ACP, ansi);
}
std::string WideToAnsi(std::wstring_view wide) {
  return Narrow(CP_ACP, wide);
}

}  // namespace vcl
