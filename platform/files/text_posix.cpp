// A header's name on POSIX: file names are UTF-8 (utf8_names.cpp), a header
// holds the name in a code page that iconv converts.
#include <iconv.h>

#include <cerrno>
#include <memory>
#include <type_traits>

#include "platform/files/native_text.h"

namespace vellisk::files {
namespace {

struct IconvCloser {
  void operator()(iconv_t cd) const { iconv_close(cd); }
};
using UniqueIconv = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

UniqueIconv OpenIconv(const char* to, const char* from) {
  const iconv_t cd = iconv_open(to, from);
  return UniqueIconv(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

// Converts with iconv; nothing when any byte does not convert.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
  const UniqueIconv cd = OpenIconv(to, from);
  if (!cd) return std::nullopt;
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t failed = static_cast<std::size_t>(-1);
  if (iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft) == failed || inLeft != 0) {
    return std::nullopt;
  }
  // A stateful code page ends in its initial shift state.
  if (iconv(cd.get(), nullptr, nullptr, &outPtr, &outLeft) == failed) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

}  // namespace

bool HeaderCodePageUsable(const std::string& codePage) {
  if (codePage.empty() || codePage.find('/') != std::string::npos) return false;
  return OpenIconv(codePage.c_str(), "UTF-8") && OpenIconv("UTF-8", codePage.c_str());
}

std::optional<std::string> HeaderNameFromNative(std::string_view native,
                                                const std::string& codePage) {
  auto stored = Convert(codePage.c_str(), "UTF-8", native);
  if (!stored || NativeFromHeaderName(*stored, codePage) != native) return std::nullopt;
  return stored;
}

std::optional<std::string> NativeFromHeaderName(std::string_view stored,
                                                const std::string& codePage) {
  return Convert("UTF-8", codePage.c_str(), stored);
}

}  // namespace vellisk::files
