#pragma once
// A path of this program as the W functions take it, and back: from the
// ANSI code page in the window (text_win32.cpp), from UTF-8 in the command
// line (text_utf8_win32.cpp), whichever side the exe links.
#include <string>
#include <string_view>

namespace vellisk::files {

std::wstring WidePath(std::string_view path);
std::string PathFromWide(std::wstring_view wide);

}  // namespace vellisk::files
