/*
 * Fills in a path or puts a number in front; when the pattern has no "%s", the text comes back
 * unchanged and the path goes unused.
 */
#include "transfer/transfer_text.h"

#include "platform/files/native_text.h"

namespace vellisk {

std::string WithPath(std::string_view pattern, const std::string& nativePath) {
  std::string text(pattern);
  const std::size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, files::NativeToUtf8(nativePath));
  return text;
}

std::string Numbered(long long number, std::string_view text) {
  return std::to_string(number) + std::string(text);
}

}  // namespace vellisk
