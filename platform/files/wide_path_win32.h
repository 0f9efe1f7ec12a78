#pragma once
// A path of this program as the W functions take it, and back: from the
// ANSI code page in the window, from UTF-8 in the command line (whichever
// side of the file layer the exe links). For the Windows code outside this
// folder that opens files by itself.
#include <string>
#include <string_view>

namespace vellisk::files {

std::wstring WidePath(std::string_view path);
std::string PathFromWide(std::wstring_view wide);

}  // namespace vellisk::files
