// Names shown on a terminal or in a log: what could drive the terminal, or is
// no text, comes out as an escape; every other character as it is.
#include "app/cli/display_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vellisk::files {
namespace {

struct Shown {
  const char* what;
  std::string text;
  std::string display;
};

TEST(DisplayText, EscapesWhatCouldDriveATerminalAndWhatIsNoText) {
  using namespace std::string_literals;
  const std::vector<Shown> cases = {
      {"plain name", "report.lzh", "report.lzh"},
      {"Japanese", "資料 ｱｲｳ.lzh", "資料 ｱｲｳ.lzh"},
      {"outside the basic plane", "\xF0\x9F\x98\x80.lzh", "\xF0\x9F\x98\x80.lzh"},
      {"reverse video and bell", "\x1B[7mX\x07.LZH", "\\x1B[7mX\\x07.LZH"},
      {"window title", "\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"tab, line feed, carriage return", "a\tb\nc\rd", "a\\x09b\\x0Ac\\x0Dd"},
      {"NUL inside", "a\0b"s, "a\\x00b"},
      {"DEL", "x\x7F", "x\\x7F"},
      {"C1 control sequence introducer", "\u009B31m", "\\u009B31m"},
      {"C1 next line", "a\u0085b", "a\\u0085b"},
      {"right-to-left override", "gpj\u202E.exe", "gpj\\u202E.exe"},
      {"line separator", "a\u2028b", "a\\u2028b"},
#ifdef _WIN32
      {"backslash, the separator", "a\\x1B", "a\\x1B"},
#else
      {"backslash", "a\\x1B", "a\\\\x1B"},
#endif
      {"bytes that are no UTF-8", "\xFF\xFE.lzh", "\\xFF\\xFE.lzh"},
      {"truncated character", "\xE8\xB3", "\\xE8\\xB3"},
      {"overlong ESC", "\xC0\x9B", "\\xC0\\x9B"},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"stray continuation before a character", "\x80資", "\\x80資"},
      {"empty", "", ""},
  };
  for (const Shown& c : cases) {
    EXPECT_EQ(DisplayText(c.text), c.display) << c.what;
  }
}

#ifndef _WIN32
// POSIX reads header and 8.3 names in a code page through iconv.
TEST(DisplayCodePageText, DecodesWhatItCanAndEscapesTheRest) {
  const std::vector<Shown> cases = {
      {"Shift-JIS", "\x8E\x91\x97\xBF.lzh", "資料.lzh"},
      {"half-width katakana", "\xB1\xB2", "ｱｲ"},
      {"trail byte 5C is no backslash", "\x83\x5C.lzh", "ソ.lzh"},
      {"controls in a valid name", "\x1B[7m\x07X.000", "\\x1B[7m\\x07X.000"},
      {"undecodable byte after a two-byte character", "\x83\x5C\xFF.lzh", "ソ\\xFF.lzh"},
      {"undecodable bytes around text", "\xA0=\xFD", "\\xA0=\\xFD"},
      {"lead byte at the end", "A\x81", "A\\x81"},
      {"control after an undecodable byte", "\xFF\x1B", "\\xFF\\x1B"},
  };
  for (const Shown& c : cases) {
    EXPECT_EQ(DisplayCodePageText(c.text, "CP932"), c.display) << c.what;
  }
  // A C1 control exists only once decoded: 9B is a character in Latin-1.
  EXPECT_EQ(DisplayCodePageText("\x9B[2J", "ISO-8859-1"), "\\u009B[2J");
}
#endif

}  // namespace
}  // namespace vellisk::files
