/*
 * Decodes one UTF-8 character: the lead byte fixes the length, each further byte adds six bits,
 * and the finished value is range-checked.
 */
#include "platform/files/utf8_text.h"

namespace vellisk::files {
namespace {

bool IsContinuation(unsigned char c) {
  return (c & 0xC0) == 0x80;
}

}  // namespace

// `at` must be less than text.size(), as the lead byte is read unchecked.
Utf8Char DecodeUtf8At(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {1, lead};
  const std::size_t length = (lead & 0xE0) == 0xC0   ? 2
                             : (lead & 0xF0) == 0xE0 ? 3
                             : (lead & 0xF8) == 0xF0 ? 4
                                                     : 0;
  if (length == 0) return {};
  // Keeps the lead's payload bits: for E2 82 AC the mask is 0x0F, and the value grows from 2 to
  // 0x82 to 0x20AC.
  char32_t value = lead & (0x7F >> length);
  if (at + length > text.size()) return {};
  for (std::size_t i = 1; i < length; ++i) {
    const auto c = static_cast<unsigned char>(text[at + i]);
    if (!IsContinuation(c)) return {};
    value = value << 6 | (c & 0x3F);
  }
  // Indexed by length: C0 80 yields 0, below 0x80, so it is refused as overlong.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return {};
  }
  return {length, value};
}

}  // namespace vellisk::files
