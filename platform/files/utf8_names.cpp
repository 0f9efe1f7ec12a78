// File names in UTF-8, as POSIX and the command line on Windows have them.
#include "platform/files/native_text.h"
#include "platform/files/path_text.h"
#include "platform/files/utf8_text.h"

namespace vellisk::files {

std::size_t CharLength(std::string_view text, std::size_t at) {
  const std::size_t length = DecodeUtf8At(text, at).length;
  return length == 0 ? 1 : length;
}

std::string NativeToUtf8(std::string_view native) {
  return std::string(native);
}

std::optional<std::u32string> DecodeNativeName(std::string_view native) {
  return DecodeUtf8(native);
}

}  // namespace vellisk::files
