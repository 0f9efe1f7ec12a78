/*
 * Fills the numbered slots of a pattern in one pass from left to right; inserted values are not
 * scanned again, so a "{1}" inside a value stays as it is.
 */
#include "app/cli/language.h"

#include <vector>

namespace vellisk::cli {

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> given(values);
  std::string text;
  for (std::size_t at = 0; at < pattern.size(); ++at) {
    const char digit = at + 2 < pattern.size() ? pattern[at + 1] : '\0';
    const bool slot = pattern[at] == '{' && digit >= '1' && digit <= '9' && pattern[at + 2] == '}';
    // "{3}" with two values is no slot and is copied literally.
    const std::size_t index = slot ? static_cast<std::size_t>(digit - '1') : given.size();
    if (index < given.size()) {
      text += given[index];
      at += 2;
    } else {
      text += pattern[at];
    }
  }
  return text;
}

}  // namespace vellisk::cli
