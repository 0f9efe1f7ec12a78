/*
 * Converts bytes to UTF-8 with iconv, whole or not at all: a bad byte or leftover input gives
 * nothing.
 */
#include "app/cli/code_page.h"

#include <iconv.h>

namespace vellisk::cli {

std::optional<std::string> Utf8FromCodePage(std::string_view bytes, const std::string& codePage) {
  const iconv_t cd = iconv_open("UTF-8", codePage.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  // Four bytes out for each byte in, and four over: 10 bytes get room for 44.
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char* outAt = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(cd, &in, &inLeft, &outAt, &outLeft);
  iconv_close(cd);
  if (done == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace vellisk::cli
