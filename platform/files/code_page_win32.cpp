/*
 * Turns a code page name into the number Windows uses. The lower-cased name is looked up in the
 * table first, then read as a number with an optional prefix, and the result counts only if
 * Windows accepts it.
 */
#include "platform/files/code_page_win32.h"

#include <windows.h>

#include <cstdint>
#include <map>

#include "platform/files/path_text.h"

namespace vellisk::files {
namespace {

// The names iconv users know for code pages whose number is not in the name.
const std::map<std::string, unsigned int> kNamed = {
    {"shift_jis", 932},    {"shift-jis", 932},    {"sjis", 932},         {"ms_kanji", 932},
    {"windows-31j", 932},  {"euc-jp", 20932},     {"utf-8", CP_UTF8},    {"utf8", CP_UTF8},
    {"gb18030", 54936},    {"gbk", 936},          {"gb2312", 936},       {"big5", 950},
    {"euc-kr", 51949},     {"uhc", 949},          {"koi8-r", 20866},     {"koi8-u", 21866},
    {"us-ascii", 20127},   {"ascii", 20127},      {"latin1", 28591},     {"iso-8859-1", 28591},
    {"iso-8859-2", 28592}, {"iso-8859-5", 28595}, {"iso-8859-7", 28597}, {"iso-8859-9", 28599},
    {"iso-8859-15", 28605}};

// The number after one of the prefixes that carry one ("cp932", "windows-1252").
std::optional<unsigned int> NumberIn(const std::string& name) {
  // The empty prefix lets a bare "932" through; "cp932" fails with it, having letters, and
  // succeeds with "cp".
  for (const std::string prefix : {"", "cp", "windows-", "ibm", "ms"}) {
    if (!name.starts_with(prefix) || name.size() == prefix.size()) continue;
    const std::string digits = name.substr(prefix.size());
    // At most five digits keep std::stoul from overflowing; the line above has ruled out an empty
    // string, on which it would throw.
    if (digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    return static_cast<unsigned int>(std::stoul(digits));
  }
  return std::nullopt;
}

}  // namespace

std::optional<unsigned int> CodePageNumber(const std::string& name) {
  const std::string lowered = AsciiLowered(name);
  const auto named = kNamed.find(lowered);
  const auto number = named != kNamed.end() ? std::optional(named->second) : NumberIn(lowered);
  // CP_ACP is 0 and means the system's default page, so "0" or "cp0" names no definite one.
  if (!number || *number == CP_ACP || !IsValidCodePage(*number)) return std::nullopt;
  return number;
}

}  // namespace vellisk::files
