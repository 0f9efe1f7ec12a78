/*
 * Reads a compiled gettext catalogue from memory and looks texts up in it. Parse copies each
 * string into a sorted map, so the catalogue does not need the bytes afterwards. The lookups
 * return pointers into that map, which stay good only as long as the catalogue lives unchanged.
 */
#include "app/cli/mo_catalog.h"

#include <cstring>

namespace vellisk::cli {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;

struct Words {
  std::string_view bytes;
  bool swapped;

  std::optional<std::uint32_t> At(std::size_t offset) const {
    // The first test keeps the unsigned subtraction in the second from wrapping round to a huge
    // number.
    if (offset > bytes.size() || bytes.size() - offset < 4) return std::nullopt;
    std::uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
      const auto byte = static_cast<std::uint8_t>(bytes[offset + static_cast<std::size_t>(i)]);
      word |= static_cast<std::uint32_t>(byte) << (swapped ? 24 - 8 * i : 8 * i);
    }
    return word;
  }

  // Entry `index` of a table of (length, offset) pairs.
  std::optional<std::string_view> String(std::uint32_t table, std::uint32_t index) const {
    const std::size_t at = static_cast<std::size_t>(table) + 8u * index;
    const auto length = At(at);
    const auto offset = At(at + 4);
    // At least one byte must follow the text, where the format has its terminating NUL: with 100
    // bytes and offset 90, length 9 passes and length 10 does not.
    if (!length || !offset || *offset > bytes.size() || bytes.size() - *offset <= *length) {
      return std::nullopt;
    }
    return bytes.substr(*offset, *length);
  }
};

std::optional<Words> WordsOf(std::string_view bytes) {
  const Words little{bytes, false};
  if (little.At(0) == kMagic) return little;
  const Words big{bytes, true};
  if (big.At(0) == kMagic) return big;
  return std::nullopt;
}

}  // namespace

std::optional<MoCatalog> MoCatalog::Parse(std::string_view bytes) {
  const auto words = WordsOf(bytes);
  if (!words) return std::nullopt;
  const auto count = words->At(8);
  const auto originals = words->At(12);
  const auto translations = words->At(16);
  if (!count || !originals || !translations) return std::nullopt;
  MoCatalog catalog;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto id = words->String(*originals, i);
    const auto text = words->String(*translations, i);
    if (!id || !text) return std::nullopt;
    // emplace keeps the first text when an id occurs twice.
    catalog.FTexts.emplace(*id, *text);
  }
  if (const auto header = catalog.FTexts.find(""); header != catalog.FTexts.end()) {
    catalog.FOneForm = header->second.find("nplurals=1") != std::string::npos;
  }
  return catalog;
}

const char* MoCatalog::Find(std::string_view english) const {
  const auto found = english.empty() ? FTexts.end() : FTexts.find(english);
  return found == FTexts.end() || found->second.empty() ? nullptr : found->second.c_str();
}

// A plural entry's id is "one\0many", its text the forms one after another,
// each ending in "\0".
const char* MoCatalog::FindPlural(std::string_view one, std::int64_t count) const {
  std::string key(one);
  key += '\0';
  // Keys that begin with "one\0" sort next to each other, and lower_bound lands on the first of
  // them, so testing that single entry settles whether the plural exists.
  const auto found = FTexts.lower_bound(key);
  if (found == FTexts.end() || !found->first.starts_with(key)) return nullptr;
  const char* form = found->second.c_str();
  const char* end = form + found->second.size();
  // Each step passes one form and its NUL. If the second form is wanted but just one is stored,
  // form ends up beyond end and the result is nullptr.
  for (std::size_t skip = FormFor(count); skip > 0 && form < end; --skip) {
    form += std::strlen(form) + 1;
  }
  return form < end && *form != '\0' ? form : nullptr;
}

std::size_t MoCatalog::FormFor(std::int64_t count) const {
  return FOneForm || count == 1 || count == -1 ? 0 : 1;
}

}  // namespace vellisk::cli
