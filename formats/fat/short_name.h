#pragma once
// 8.3 names made from long names, as Windows makes them: letters upper-cased,
// characters the code page lacks or 8.3 forbids replaced by "_", the base cut
// to 8 bytes and the extension to 3, and a numeric tail ("~1") wherever the
// name lost something or clashes with another.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellisk::fat {

// The bytes of one character (given as UTF-8) in the short names' code page,
// or nothing when the code page has no such character.
using CharEncoder = std::function<std::optional<std::string>(std::string_view utf8Char)>;
// A code page of ASCII alone.
std::optional<std::string> AsciiEncoder(std::string_view utf8Char);

// The 11 bytes of a directory entry's name: base and extension, space-padded.
using ShortName = std::array<std::uint8_t, 11>;

struct ShortNameBasis {
  ShortName name{};
  bool lossy = false;  // something was replaced or dropped: it takes a tail
  // All letters of the part are lower case: stored upper, flagged for
  // display in lower case (as Windows NT does), so no long name is needed.
  bool lowerBase = false;
  bool lowerExt = false;
  bool mixedCase = false;                 // only a long name keeps its spelling
  std::vector<std::size_t> baseCharEnds;  // where each character of the base ends

  bool NeedsLongName() const { return lossy || mixedCase; }
};

// FatError when the name cannot be a FAT long name at all (empty, longer
// than 255 UTF-16 characters, not UTF-8, or holding a forbidden character).
ShortNameBasis BasisOf(std::string_view longName, const CharEncoder& encoder);
// The basis with "~n" at the end of its base, cut at a character boundary.
ShortName WithTail(const ShortNameBasis& basis, unsigned n);
std::uint8_t ShortNameChecksum(const ShortName& name);

// The long name as UTF-16, for its directory entries; checked by BasisOf.
std::u16string Utf16FromUtf8(std::string_view text);

}  // namespace vellisk::fat
