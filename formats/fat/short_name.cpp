/*
 * Turns a UTF-8 long name into the 8.3 basis a directory entry stores, and makes numeric tails,
 * checksums and UTF-16 for it. BasisOf decodes and checks the whole name first, then feeds its
 * characters one by one into two Parts. Both write into one shared ShortNameBasis, each in its own
 * stretch of the 11 bytes. WithTail works from that basis and its recorded character ends, so a
 * caller can try one number after another without converting the name again.
 */
#include "formats/fat/short_name.h"

#include <algorithm>

#include "formats/fat/boot_sector.h"

namespace vellisk::fat {
namespace {

constexpr std::size_t kBaseBytes = 8;
constexpr std::size_t kExtBytes = 3;
constexpr std::size_t kMaxLongName = 255;
constexpr std::uint8_t kDeleted = 0xE5;
constexpr std::uint8_t kKanjiE5 = 0x05;

struct Utf8Char {
  std::string_view bytes;
  char32_t code;
};

// 0 means the byte cannot start a character: 0x80 to 0xBF only continue one, 0xC0 and 0xC1 could
// only begin overlong forms, and leads from 0xF5 up would pass U+10FFFF.
std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Nothing for bytes that are not UTF-8 (overlong forms and surrogates included).
std::optional<std::vector<Utf8Char>> SplitUtf8(std::string_view text) {
  std::vector<Utf8Char> chars;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const std::size_t length = SequenceLength(lead);
    if (length == 0 || at + length > text.size()) return std::nullopt;
    // The shift leaves just the payload bits of the lead: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes.
    // For C3 A9 that gives 3, and the loop makes 3 << 6 | 0x29 = 0xE9.
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    // Indexed by length: the smallest code that needs that many bytes. Anything below it is an
    // overlong form.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      return std::nullopt;
    chars.push_back({text.substr(at, length), code});
    at += length;
  }
  return chars;
}

bool ForbiddenInLongName(char32_t c) {
  return c < 0x20 || std::u32string_view(U"\"*/:<>?\\|").find(c) != std::u32string_view::npos;
}

bool AllowedInShortName(unsigned char c) {
  if (c >= 0x80) return true;
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'()-@^_`{}~").find(static_cast<char>(c)) != std::string_view::npos;
}

// A character of one byte that 8.3 allows, or of two bytes. A Shift-JIS
// character whose second byte is "\" (as in ソ and 表) is legal to
// DOS, but fsck.fat and tools that do not know the code page take it for a
// bad name; only the long name spells such a character.
bool Storable(std::string_view bytes) {
  const auto first = static_cast<unsigned char>(bytes.empty() ? 0 : bytes[0]);
  if (bytes.size() == 1) return AllowedInShortName(first);
  // A second byte in a to z is accepted because it is half of a character, not a letter;
  // upper-casing it would change the character.
  const auto second = static_cast<unsigned char>(bytes.size() == 2 ? bytes[1] : 0);
  return bytes.size() == 2 && first >= 0x80 &&
         (AllowedInShortName(second) || (second >= 'a' && second <= 'z'));
}

std::vector<Utf8Char> CheckedChars(std::string_view longName) {
  // The decoding has to pass before the length test, because Utf16FromUtf8 gives an empty string
  // for malformed text. The returned characters are views into longName, which must outlive them.
  const auto chars = SplitUtf8(longName);
  if (!chars) throw FatError(FatFault::NameNotUtf8);
  if (chars->empty()) throw FatError(FatFault::NameEmpty);
  if (Utf16FromUtf8(longName).size() > kMaxLongName) throw FatError(FatFault::NameTooLong);
  for (const Utf8Char& c : *chars) {
    if (ForbiddenInLongName(c.code)) throw FatError(FatFault::NameForbiddenChar);
  }
  const char32_t last = chars->back().code;
  if (last == U'.' || last == U' ') throw FatError(FatFault::NameEndsInDotOrSpace);
  return *chars;
}

// One part (base or extension) of the basis, filled character by character.
class Part {
 public:
  Part(ShortNameBasis& basis, std::size_t offset, std::size_t room)
      : FBasis(basis), FOffset(offset), FRoom(room) {}

  void Add(const Utf8Char& c, const CharEncoder& encoder) {
    if (c.code == U' ' || c.code == U'.') {
      FBasis.lossy = true;  // Windows drops these
      return;
    }
    std::string bytes = Encoded(c, encoder);
    // Once one character does not fit, the part is closed to all later ones. After seven one-byte
    // characters in the base, a two-byte one is refused, and so is a following "H" that would
    // still have fitted.
    if (FUsed + bytes.size() > FRoom) {
      FBasis.lossy = true;
      FFull = true;
    }
    if (FFull) return;
    std::copy(bytes.begin(), bytes.end(), FBasis.name.begin() + FOffset + FUsed);
    FUsed += bytes.size();
    // Only the base records its ends, as the tail goes there and must not split a two-byte
    // character.
    if (FOffset == 0) FBasis.baseCharEnds.push_back(FUsed);
  }

  bool Lower() const { return FLower && !FUpper; }
  bool Mixed() const { return FLower && FUpper; }
  bool Empty() const { return FUsed == 0; }

 private:
  // Notes the letter's case even when the character is later cut off for want of room, so the case
  // flags describe the whole part, not just the bytes kept.
  std::string Encoded(const Utf8Char& c, const CharEncoder& encoder) {
    if (c.code >= 'a' && c.code <= 'z') {
      FLower = true;
      return std::string(1, static_cast<char>(c.code - 'a' + 'A'));
    }
    if (c.code >= 'A' && c.code <= 'Z') FUpper = true;
    std::optional<std::string> bytes = c.code < 0x80 ? std::string(c.bytes) : encoder(c.bytes);
    if (bytes && Storable(*bytes)) return *bytes;
    FBasis.lossy = true;
    return "_";
  }

  ShortNameBasis& FBasis;
  std::size_t FOffset;
  std::size_t FRoom;
  std::size_t FUsed = 0;
  bool FFull = false;
  bool FLower = false;
  bool FUpper = false;
};

}  // namespace

std::optional<std::string> AsciiEncoder(std::string_view utf8Char) {
  if (utf8Char.size() == 1 && static_cast<unsigned char>(utf8Char[0]) < 0x80)
    return std::string(utf8Char);
  return std::nullopt;
}

ShortNameBasis BasisOf(std::string_view longName, const CharEncoder& encoder) {
  const std::vector<Utf8Char> chars = CheckedChars(longName);
  ShortNameBasis basis;
  basis.name.fill(' ');
  // Leading dots are dropped; the extension follows the last dot after them.
  std::size_t start = 0;
  while (start < chars.size() && chars[start].code == U'.') ++start;
  if (start > 0) basis.lossy = true;
  std::size_t dot = chars.size();
  // The search starts after the leading dots, so ".txt" has no extension and gives the base "TXT".
  // Without a dot, dot stays at the end and the extension loop below does not run.
  for (std::size_t i = start; i < chars.size(); ++i) {
    if (chars[i].code == U'.') dot = i;
  }
  Part base(basis, 0, kBaseBytes);
  for (std::size_t i = start; i < dot; ++i) base.Add(chars[i], encoder);
  Part ext(basis, kBaseBytes, kExtBytes);
  for (std::size_t i = dot + 1; i < chars.size(); ++i) ext.Add(chars[i], encoder);
  // Reached by a name such as " .txt", whose base holds nothing but a dropped space; it becomes
  // "_" with the extension TXT.
  if (base.Empty()) {
    basis.name[0] = '_';
    basis.baseCharEnds = {1};
    basis.lossy = true;
  }
  // A first byte of 0xE5 marks a deleted directory entry, so FAT stores 0x05 in its place.
  if (basis.name[0] == kDeleted) basis.name[0] = kKanjiE5;
  basis.lowerBase = base.Lower();
  basis.lowerExt = ext.Lower();
  basis.mixedCase = base.Mixed() || ext.Mixed();
  return basis;
}

ShortName WithTail(const ShortNameBasis& basis, unsigned n) {
  const std::string tail = "~" + std::to_string(n);
  std::size_t keep = 0;
  // Keeps the longest run of whole characters that leaves room for the tail. LONGFILE becomes
  // LONGFI~1, then LONGF~10; with two-byte characters ending at 2, 4, 6 and 8, "~10" keeps 4 bytes
  // and leaves one space after it.
  for (const std::size_t end : basis.baseCharEnds) {
    if (end + tail.size() <= kBaseBytes) keep = end;
  }
  ShortName name = basis.name;
  std::fill(name.begin() + static_cast<std::ptrdiff_t>(keep), name.begin() + kBaseBytes, ' ');
  std::copy(tail.begin(), tail.end(), name.begin() + static_cast<std::ptrdiff_t>(keep));
  return name;
}

std::uint8_t ShortNameChecksum(const ShortName& name) {
  std::uint8_t sum = 0;
  for (const std::uint8_t byte : name) {
    // Rotates the sum right by one bit, then adds the byte modulo 256. After 0x41, the byte 0x42
    // gives 0x80 + 0x20 + 0x42 = 0xE2.
    sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + byte);
  }
  return sum;
}

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  for (const Utf8Char& c : SplitUtf8(text).value_or(std::vector<Utf8Char>{})) {
    if (c.code < 0x10000) {
      out += static_cast<char16_t>(c.code);
    } else {
      // Splits the 20 bits left after the subtraction into a surrogate pair: U+1F600 leaves
      // 0xF600, which gives D83D and DE00.
      out += static_cast<char16_t>(0xD800 + ((c.code - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c.code - 0x10000) & 0x3FF));
    }
  }
  return out;
}

}  // namespace vellisk::fat
