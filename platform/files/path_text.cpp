/*
 * Cuts and joins path text by walking it from the front, a whole character at a time, because a
 * trail byte cannot be told from a separator when scanning backwards. The name functions cut at
 * the last match that LastCharWhere finds. The folder functions instead track where the last
 * character that is not a separator ends.
 */
#include "platform/files/path_text.h"

#include <algorithm>
#include <string>

namespace vellisk::files {
namespace {

constexpr std::size_t kNone = std::string_view::npos;
constexpr std::string_view kWindowsSeparators = "\\/:";
#ifdef _WIN32
constexpr std::string_view kSeparators = kWindowsSeparators;
constexpr std::string_view kFolderEnds = "\\/";
#else
constexpr std::string_view kSeparators = "/";
constexpr std::string_view kFolderEnds = "/";
#endif

bool IsOneOf(std::string_view set, char c) {
  return set.find(c) != kNone;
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

std::string AfterLastOf(std::string_view text, std::string_view separators) {
  const std::size_t last = LastCharWhere(text, [&](char c) { return IsOneOf(separators, c); });
  // Separators are one byte long, so the name starts at `last` + 1; a path ending in one gives "".
  return std::string(last == kNone ? text : text.substr(last + 1));
}

}  // namespace

std::string WithoutTrailingSeparators(std::string_view folder) {
  std::size_t end = 0;
  for (std::size_t at = 0; at < folder.size(); at += CharLength(folder, at)) {
    if (!IsOneOf(kFolderEnds, folder[at]))
      end = std::min(at + CharLength(folder, at), folder.size());
  }
  return std::string(folder.substr(0, end));
}

std::string AsFolderRoot(std::string_view folder) {
  return WithoutTrailingSeparators(folder) + kPathDelim;
}

std::string ExtractFileName(std::string_view path) {
  return AfterLastOf(path, kSeparators);
}

std::string ExtractWindowsFileName(std::string_view name) {
  return AfterLastOf(name, kWindowsSeparators);
}

std::string ChangeFileExt(std::string_view path, std::string_view extension) {
  const std::size_t last =
      LastCharWhere(path, [](char c) { return c == '.' || IsOneOf(kSeparators, c); });
  // A separator found last means any dot belongs to a folder: "a.b/c" keeps its whole text, while
  // "a.b/c.txt" is cut to "a.b/c". The new extension must bring its own dot.
  const bool hasExtension = last != kNone && path[last] == '.';
  std::string result(hasExtension ? path.substr(0, last) : path);
  result += extension;
  return result;
}

}  // namespace vellisk::files
