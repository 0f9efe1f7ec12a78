/*
 * Builds the names of a set's pieces from a number, and screens the name in a header before a
 * restore creates a file by it. RestoredName converts the bytes, cuts off any folder, decodes the
 * rest to characters and puts them through IsSafeName; a failure at any step gives nothing.
 */
#include "transfer/piece_naming.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "platform/files/native_text.h"
#include "platform/files/path_text.h"

namespace vellisk {
namespace {

bool IsControl(char32_t c) {
  return c < 0x20 || c == 0x7F;
}

bool IsForbiddenByWindows(char32_t c) {
  return c < 0x80 && std::u32string_view(U"<>:\"/\\|?*").find(c) != std::u32string_view::npos;
}

char32_t AsciiUpper(char32_t c) {
  return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Windows takes CON, NUL, COM1, ... as devices whatever follows the first dot.
bool IsDeviceName(std::u32string_view name) {
  // "nul .txt" is cut to "nul ", then "nul", and matches as NUL. "COM10" keeps five characters, so
  // it is not taken for a numbered device.
  std::u32string stem(name.substr(0, name.find(U'.')));
  while (!stem.empty() && stem.back() == U' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(), AsciiUpper);
  static constexpr std::array<std::u32string_view, 4> kPlain = {U"CON", U"PRN", U"AUX", U"NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
  const bool numbered = stem.size() == 4 && (stem.starts_with(U"COM") || stem.starts_with(U"LPT"));
  return numbered && stem[3] >= U'1' && stem[3] <= U'9';
}

bool IsSafeName(std::u32string_view name) {
  // The empty name must be refused first, as back() below needs a character.
  if (name.empty() || name == U"." || name == U"..") return false;
  if (name.back() == U'.' || name.back() == U' ') return false;
  if (std::any_of(name.begin(), name.end(),
                  [](char32_t c) { return IsControl(c) || IsForbiddenByWindows(c); })) {
    return false;
  }
  return !IsDeviceName(name);
}

}  // namespace

std::string PieceExtension(std::int32_t number) {
  char text[16];
  // At least three digits, more when needed: 7 gives ".007" and 1000 gives ".1000".
  std::snprintf(text, sizeof text, ".%.3d", static_cast<int>(number));
  return text;
}

std::string PiecePath(const std::string& driveRoot, const std::string& fileName,
                      std::int32_t number) {
  // The old extension is lost: "photo.jpg" with number 2 becomes "photo.002".
  return files::ChangeFileExt(driveRoot + fileName, PieceExtension(number));
}

std::optional<std::string> RestoredName(const std::string& headerName) {
  const auto native = files::NativeFromHeaderName(headerName);
  if (!native) return std::nullopt;
  std::string name = files::ExtractFileName(*native);
  const auto chars = files::DecodeNativeName(name);
  if (!chars || !IsSafeName(*chars)) return std::nullopt;
  return name;
}

}  // namespace vellisk
