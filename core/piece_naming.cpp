/*
 * Builds and parses the numbered extensions of pieces, and decides which file names may pass
 * between a header and the disk. PieceNumberOf accepts only what PieceExtension would write, and
 * RecordName only what RestoredName gives back unchanged, so a stricter rule on one side carries
 * over to the other. Names are decoded to single characters before the character and whole-name
 * rules are applied.
 */
#include "core/piece_naming.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/piece_header.h"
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
  // "nul .txt" is cut to "nul ", loses its space and is raised to "NUL", a device. Without a dot,
  // the whole name is the stem.
  std::u32string stem(name.substr(0, name.find(U'.')));
  while (!stem.empty() && stem.back() == U' ') stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(), AsciiUpper);
  static constexpr std::array<std::u32string_view, 4> kPlain = {U"CON", U"PRN", U"AUX", U"NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
  // The length test keeps "COM10" an ordinary name, and the digit range below does the same for
  // "COM0".
  const bool numbered = stem.size() == 4 && (stem.starts_with(U"COM") || stem.starts_with(U"LPT"));
  return numbered && stem[3] >= U'1' && stem[3] <= U'9';
}

// Whole names that are no plain file in a folder, or that Windows would
// change or take for a device.
bool IsReservedName(std::u32string_view name) {
  if (name.empty() || name == U"." || name == U"..") return true;
  if (name.back() == U'.' || name.back() == U' ') return true;
  return IsDeviceName(name);
}

bool HasForbiddenCharacter(std::u32string_view name) {
  return std::any_of(name.begin(), name.end(),
                     [](char32_t c) { return IsControl(c) || IsForbiddenByWindows(c); });
}

// A forbidden character outranks a reserved name: "con.a?" is Unrecordable although its stem is a
// device. A name that cannot be decoded is Unrecordable too.
NameRefusal RefusalFor(const std::optional<std::u32string>& chars) {
  const bool reserved = chars && !HasForbiddenCharacter(*chars) && IsReservedName(*chars);
  return reserved ? NameRefusal::Reserved : NameRefusal::Unrecordable;
}

}  // namespace

// Three digits at least, more as needed (".001", ".1000"). Written without
// printf, which would bring its floating-point formatting into the window.
std::string PieceExtension(std::int32_t number) {
  // Widened before the sign is turned, because the smallest 32-bit number has no positive
  // counterpart. 7 becomes ".007", 1000 becomes ".1000" and -7 becomes ".-007".
  const std::string digits = std::to_string(number < 0 ? -std::int64_t{number} : number);
  const std::string padding(digits.size() < 3 ? 3 - digits.size() : 0, '0');
  return (number < 0 ? ".-" : ".") + padding + digits;
}

std::string PiecePath(const std::string& driveRoot, const std::string& fileName,
                      std::int32_t number) {
  return files::ChangeFileExt(driveRoot + fileName, PieceExtension(number));
}

std::optional<std::int32_t> PieceNumberOf(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  const std::string digits = name.substr(dot + 1);
  constexpr std::size_t kMostDigits = 9;  // stays below 2^31
  // Checked before std::stol, which would throw on text without digits and accept a sign or
  // leading spaces.
  if (digits.empty() || digits.size() > kMostDigits ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const auto number = static_cast<std::int32_t>(std::stol(digits));
  // Writing the number back rejects wrong padding: ".0001" and ".01" both parse to 1, whose
  // extension is ".001".
  if (PieceExtension(number) != name.substr(dot)) return std::nullopt;
  return number;
}

std::optional<std::string> RestoredName(const std::string& headerName,
                                        const std::string& codePage) {
  const auto native = files::NativeFromHeaderName(headerName, codePage);
  if (!native) return std::nullopt;
  // The folder part goes first, since its separators would otherwise count as forbidden characters
  // below.
  std::string name = files::ExtractWindowsFileName(*native);
  const auto chars = files::DecodeNativeName(name);
  if (!chars || HasForbiddenCharacter(*chars) || IsReservedName(*chars)) return std::nullopt;
  return name;
}

// An empty result from RestoredName is unequal to every string, so the one comparison below
// catches both a refused name and a changed one.
RecordedName RecordName(const std::string& bareName, const std::string& codePage) {
  const auto stored = files::HeaderNameFromNative(bareName, codePage);
  if (!stored) return {{}, NameRefusal::Unrecordable};
  // The limit counts the bytes of the stored form, which may differ in number from those of
  // `bareName`.
  if (stored->size() > kMaxHeaderName) return {{}, NameRefusal::TooLong};
  // The restore's own reading is the test: whatever it would refuse or change
  // is refused here.
  if (RestoredName(*stored, codePage) != bareName) {
    return {{}, RefusalFor(files::DecodeNativeName(bareName))};
  }
  return {*stored, NameRefusal::None};
}

}  // namespace vellisk
