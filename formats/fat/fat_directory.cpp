/*
 * Turns the raw bytes of a directory region into DirEntry values. ParseDirectory walks the entries
 * in order: long-name parts gather in a LongName, and a short entry becomes a DirEntry that takes
 * the gathered name if it is whole and its checksum fits. A long name is tied to its file by
 * standing directly before it, so a deleted entry or a volume label in between discards it. The
 * gathered UTF-16 becomes UTF-8 only when the short entry asks for it.
 */
#include "formats/fat/fat_directory.h"

namespace vellisk::fat {
namespace {

std::uint16_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return U16(bytes, at) | static_cast<std::uint32_t>(U16(bytes, at + 2)) << 16;
}

// Rotates the sum right by one bit, then adds the next name byte modulo 256: after 'A' it is 0x41,
// and a following space gives 0x80 + 0x20 + 0x20 = 0xC0.
std::uint8_t ShortNameChecksum(std::span<const std::uint8_t> entry) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < 11; ++i) {
    sum = static_cast<std::uint8_t>(((sum & 1) << 7) + (sum >> 1) + entry[i]);
  }
  return sum;
}

std::string Trimmed(std::span<const std::uint8_t> bytes) {
  std::string text(bytes.begin(), bytes.end());
  // For all spaces the search gives npos, and npos + 1 is 0, so the whole text goes.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Gathers the long-name parts that precede a short entry. They come last part
// first; any break in the sequence drops what was gathered, as Windows does.
class LongName {
 public:
  void Add(std::span<const std::uint8_t> entry) {
    const std::uint8_t order = entry[0];
    const std::size_t number = order & 0x1F;
    // A 20-character name comes as 0x42, then 0x01: FExpected goes 2, 1, 0, and 0 means complete.
    if (order & kLastLongPart) {
      FChars.assign(number * kCharsPerPart, 0xFFFF);
      FChecksum = entry[13];
      FExpected = number;
    }
    if (number == 0 || number != FExpected || entry[13] != FChecksum) {
      Reset();
      return;
    }
    for (std::size_t i = 0; i < kCharsPerPart; ++i) {
      FChars[(number - 1) * kCharsPerPart + i] = U16(entry, kCharOffsets[i]);
    }
    --FExpected;
  }

  // The gathered name when it is complete and belongs to this short entry.
  std::string For(std::span<const std::uint8_t> shortEntry) const {
    // After Reset FExpected is 0 too, so only the empty FChars tells no name from a complete one.
    if (FChars.empty() || FExpected != 0 || FChecksum != ShortNameChecksum(shortEntry)) return {};
    std::u16string name(FChars.begin(), FChars.end());
    // A name that fills its last part has no 0; std::min then makes this an erase of nothing,
    // where erase(npos) would throw.
    name.erase(std::min(name.find(u'\0'), name.size()));
    return Utf8FromUtf16(name).value_or("");
  }

  void Reset() {
    FChars.clear();
    FExpected = 0;
  }

 private:
  std::vector<char16_t> FChars;
  std::uint8_t FChecksum = 0;
  std::size_t FExpected = 0;
};

DirEntry ShortEntry(std::span<const std::uint8_t> entry) {
  DirEntry result;
  result.shortBase = Trimmed(entry.subspan(0, 8));
  if (!result.shortBase.empty() && static_cast<std::uint8_t>(result.shortBase[0]) == kKanjiE5) {
    result.shortBase[0] = static_cast<char>(kDeleted);
  }
  result.shortExt = Trimmed(entry.subspan(8, 3));
  result.attributes = entry[11];
  result.lowerBase = (entry[12] & 0x08) != 0;
  result.lowerExt = (entry[12] & 0x10) != 0;
  result.firstCluster = U16(entry, 26);
  result.size = U32(entry, 28);
  return result;
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

bool IsHighSurrogate(char32_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char32_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::optional<std::string> Utf8FromUtf16(const std::u16string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (IsHighSurrogate(c)) {
      if (i + 1 == text.size() || !IsLowSurrogate(text[i + 1])) return std::nullopt;
      // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; the ++i also steps over the low
      // half.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (IsLowSurrogate(c)) {
      return std::nullopt;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::vector<DirEntry> ParseDirectory(std::span<const std::uint8_t> region) {
  std::vector<DirEntry> entries;
  LongName longName;
  for (std::size_t at = 0; at + kEntryBytes <= region.size(); at += kEntryBytes) {
    const auto entry = region.subspan(at, kEntryBytes);
    if (entry[0] == kEndOfDirectory) break;
    if (entry[0] == kDeleted) {
      longName.Reset();
    } else if ((entry[11] & 0x3F) == kLongNamePart) {
      // Tested before the volume label, because 0x0F contains that bit as well.
      longName.Add(entry);
    } else if (entry[11] & kVolumeLabel) {
      longName.Reset();
    } else {
      DirEntry found = ShortEntry(entry);
      found.longName = longName.For(entry);
      // One long name serves one short entry, not the next one too.
      longName.Reset();
      entries.push_back(std::move(found));
    }
  }
  return entries;
}

}  // namespace vellisk::fat
