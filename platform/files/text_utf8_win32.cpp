// The command line's text on Windows: file names are UTF-8, and a header's
// name is converted by the system's code-page tables.
#include <windows.h>

#include "platform/files/code_page_win32.h"
#include "platform/files/native_text.h"
#include "platform/files/path_text.h"
#include "platform/files/utf16_win32.h"
#include "platform/files/utf8_text.h"

namespace vellisk::files {

std::size_t CharLength(std::string_view text, std::size_t at) {
  const std::size_t length = DecodeUtf8At(text, at).length;
  return length == 0 ? 1 : length;
}

std::string NativeToUtf8(std::string_view native) {
  return std::string(native);
}

bool HeaderCodePageUsable(const std::string& codePage) {
  return CodePageNumber(codePage).has_value();
}

// Windows replaces what a code page lacks with a look-alike or "?" without a
// word: a name is stored only when it comes back unchanged.
std::optional<std::string> HeaderNameFromNative(std::string_view native,
                                                const std::string& codePage) {
  const auto number = CodePageNumber(codePage);
  const auto wide = ToUtf16(CP_UTF8, native, MB_ERR_INVALID_CHARS);
  if (!number || !wide) return std::nullopt;
  std::string stored = FromUtf16(*number, *wide);
  if (stored.empty() != wide->empty()) return std::nullopt;
  if (ToUtf16(*number, stored, MB_ERR_INVALID_CHARS) != wide) return std::nullopt;
  return stored;
}

std::optional<std::string> NativeFromHeaderName(std::string_view stored,
                                                const std::string& codePage) {
  const auto number = CodePageNumber(codePage);
  if (!number) return std::nullopt;
  const auto wide = ToUtf16(*number, stored, MB_ERR_INVALID_CHARS);
  if (!wide) return std::nullopt;
  return ToUtf8(*wide);
}

std::optional<std::u32string> DecodeNativeName(std::string_view native) {
  return DecodeUtf8(native);
}

}  // namespace vellisk::files
