#pragma once
// UTF-8 read character by character, where file names are UTF-8: on POSIX,
// and in the command line on Windows.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vellisk::files {

// Length and value of the UTF-8 sequence at `at`; length 0 when it is invalid
// (stray continuation, truncated, overlong, surrogate or beyond U+10FFFF).
struct Decoded {
  std::size_t length = 0;
  char32_t value = 0;
};

Decoded DecodeUtf8At(std::string_view text, std::size_t at);

// The code points, or nothing when the bytes are not valid UTF-8.
std::optional<std::u32string> DecodeUtf8(std::string_view text);

}  // namespace vellisk::files
