#include "platform/files/path_text.h"

namespace vellisk::files {
namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsSeparator(char c) {
  return c == '\\' || c == '/' || c == ':';
}

// Position of the last character for which `matches` holds, stepping over
// whole characters so that a trail byte is never looked at on its own.
template <typename Pred>
std::size_t LastCharWhere(std::string_view text, Pred matches) {
  std::size_t found = kNone;
  for (std::size_t at = 0; at < text.size(); at += CharLength(text, at)) {
    if (matches(text[at])) found = at;
  }
  return found;
}

}  // namespace

std::string ExtractFileName(std::string_view path) {
  const std::size_t last = LastCharWhere(path, IsSeparator);
  return std::string(last == kNone ? path : path.substr(last + 1));
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  const std::size_t last = LastCharWhere(path, [](char c) { return c == '.' || IsSeparator(c); });
  const bool hasExtension = last != kNone && path[last] == '.';
  std::string result(hasExtension ? path.substr(0, last) : path);
  result += extension;
  return result;
}

}  // namespace vellisk::files
