#include "app/cli/display_text.h"

#include <cstdio>

#include "platform/files/native_text.h"
#include "platform/files/path_text.h"
#include "platform/files/utf8_text.h"

namespace vellisk::files {
namespace {

// The longest character of any code page iconv offers (GB 18030, UTF-8).
constexpr std::size_t kLongestChar = 4;

bool IsC0OrDel(char32_t c) {
  return c < 0x20 || c == 0x7F;
}

// Characters that break or reorder a line: a name holding U+202E can make
// "gpj.exe" read "exe.jpg".
bool IsLayoutControl(char32_t c) {
  return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
  char escape[16];
  std::snprintf(escape, sizeof escape, format, value);
  out += escape;
}

void AppendByteEscape(std::string& out, char byte) {
  AppendEscape(out, "\\x%02X", static_cast<unsigned char>(byte));
}

}  // namespace

std::string DisplayText(std::string_view utf8) {
  std::string out;
  for (std::size_t at = 0; at < utf8.size();) {
    const Utf8Char c = DecodeUtf8At(utf8, at);
    if (c.length == 0 || IsC0OrDel(c.value)) {
      AppendByteEscape(out, utf8[at]);
      ++at;
      continue;
    }
    if (c.value == '\\' && kPathDelim != '\\') {
      out += "\\\\";
    } else if (IsLayoutControl(c.value)) {
      AppendEscape(out, "\\u%04X", static_cast<unsigned>(c.value));
    } else {
      out.append(utf8.substr(at, c.length));
    }
    at += c.length;
  }
  return out;
}

std::string DisplayCodePageText(std::string_view bytes, const std::string& codePage) {
  // As a whole first: a stateful code page decodes only that way.
  if (const auto whole = NativeFromHeaderName(bytes, codePage)) return DisplayText(*whole);
  std::string out;
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t length = 1;
    std::optional<std::string> decoded;
    for (; length <= kLongestChar && at + length <= bytes.size(); ++length) {
      decoded = NativeFromHeaderName(bytes.substr(at, length), codePage);
      if (decoded) break;
    }
    if (decoded) {
      out += DisplayText(*decoded);
      at += length;
    } else {
      AppendByteEscape(out, bytes[at]);
      ++at;
    }
  }
  return out;
}

}  // namespace vellisk::files
