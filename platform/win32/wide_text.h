#pragma once
// Text crosses into Windows here: messages are UTF-8 inside the program,
// file names are ANSI code-page bytes, and the screen takes UTF-16.
#include <string>
#include <string_view>

namespace vcl {

std::wstring ToWide(std::string_view utf8);
std::string FromWide(std::wstring_view wide);
std::wstring AnsiToWide(std::string_view ansi);
std::string WideToAnsi(std::wstring_view wide);

}  // namespace vcl

using vcl::AnsiToWide;
using vcl::FromWide;
using vcl::ToWide;
using vcl::WideToAnsi;
