#pragma once
// The program's default exception display: a system message box captioned
// with the application title, with the stop icon and one OK button.
#include <string>

namespace vcl {

// The message as shown: a "." is added when its last byte sorts after ".".
// (Comparing the last UTF-8 byte gives the same answer as comparing the last
// ANSI character: both are above "." for every non-ASCII character.)
std::string ExceptionDisplayText(std::string message);

void ShowDefaultException(const std::string& utf8Message);

}  // namespace vcl
