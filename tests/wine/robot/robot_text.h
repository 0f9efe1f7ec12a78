#pragma once
// The robot's own text conversions: its arguments and output are UTF-8 on
// the Linux side, the window's text is UTF-16.
#include <string>
#include <string_view>

namespace robot {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// Shows a carriage return as "\r" so that a mismatch is readable in a log.
std::string Printable(std::wstring_view wide);

// Joins text by appending: GCC 12 warns falsely (-Wrestrict) on chains of
// string operator+ that start with a literal.
template <typename... Parts>
std::string Cat(const Parts&... parts) {
  std::string text;
  (text.append(std::string_view(parts)), ...);
  return text;
}

}  // namespace robot
