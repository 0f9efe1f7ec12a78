#pragma once
// UTF-8 one character at a time, for code that must tell text from stray
// bytes without giving up on the whole string.
#include <cstddef>
#include <string_view>

namespace vellisk::files {

struct Utf8Char {
  std::size_t length = 0;  // 0: no valid character starts here
  char32_t value = 0;
};

// The character that starts at `at`; length 0 for a stray continuation byte,
// a truncated, overlong or surrogate sequence, or a value beyond U+10FFFF.
Utf8Char DecodeUtf8At(std::string_view text, std::size_t at);

}  // namespace vellisk::files
