#include <gtest/gtest.h>

#include "platform/files/native_text.h"
#include "platform/files/path_text.h"
#include "tests/core/support/test_files.h"
#include "transfer/piece_naming.h"

namespace vellisk {
namespace {

using files::ChangeFileExt;
using files::ExtractFileName;

TEST(PieceNaming, ExtensionIsReplacedByTheZeroPaddedNumber) {
  struct Case {
    const char* root;
    const char* name;
    int number;
    const char* path;
  };
  const Case cases[] = {
      {"B:\\", "report.lzh", 0, "B:\\report.000"},
      {"B:\\", "report.lzh", 1, "B:\\report.001"},
      {"B:\\", "report.lzh", 999, "B:\\report.999"},
      {"B:\\", "report.lzh", 1000, "B:\\report.1000"},
      {"A:\\", "DATA", 0, "A:\\DATA.000"},
      {"A:\\", "a.b.lzh", 0, "A:\\a.b.000"},
      {"A:\\", "Report.LZH", 2, "A:\\Report.002"},
      {"/media/usb.1/", "DATA", 0, "/media/usb.1/DATA.000"},
  };
  for (const Case& c : cases) EXPECT_EQ(PiecePath(c.root, c.name, c.number), c.path) << c.name;
}

TEST(PathText, FileNameIsThePartAfterTheLastSeparator) {
  struct Case {
    const char* path;
    const char* name;
  };
  const Case cases[] = {
      {"C:\\work\\report.lzh", "report.lzh"},
      {"A:report.lzh", "report.lzh"},
      {"/home/user/report.lzh", "report.lzh"},
      {"sub\\dir/report.lzh", "report.lzh"},
      {"report.lzh", "report.lzh"},
      {"C:\\work\\", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
}

TEST(PathText, ExtensionAfterTheLastSeparatorOnly) {
  EXPECT_EQ(ChangeFileExt("C:\\a.dir\\DATA", ".000"), "C:\\a.dir\\DATA.000");
  EXPECT_EQ(ChangeFileExt("/a.dir/DATA", ".000"), "/a.dir/DATA.000");
}

// ソ and 表 end in the byte of "\" in Shift-JIS (83 5C, 95 5C).
struct JapaneseCase {
  const char* utf8Path;
  const char* sjisPath;
  const char* utf8Name;
  const char* sjisName;
};

TEST(PathText, JapaneseCharactersAreScannedWhole) {
  const JapaneseCase cases[] = {
      {"C:\\ソフト\\ソ.lzh", "C:\\\x83\x5C\x83\x74\x83\x67\\\x83\x5C.lzh", "ソ.lzh",
       "\x83\x5C.lzh"},
      {"C:\\表", "C:\\\x95\x5C", "表", "\x95\x5C"},
      {"表ソ", "\x95\x5C\x83\x5C", "表ソ", "\x95\x5C\x83\x5C"},
  };
  for (const JapaneseCase& c : cases) {
    const auto path = test::JapaneseName(c.utf8Path, c.sjisPath);
    if (!path) GTEST_SKIP() << "Shift-JIS scanning needs ANSI code page 932";
    EXPECT_EQ(ExtractFileName(*path), *test::JapaneseName(c.utf8Name, c.sjisName)) << c.utf8Path;
  }
}

TEST(PieceNaming, ShiftJisNameKeepsItsLastCharacter) {
  const auto name = test::JapaneseName("ソ.lzh", "\x83\x5C.lzh");
  const auto bare = test::JapaneseName("表", "\x95\x5C");
  if (!name || !bare) GTEST_SKIP() << "Shift-JIS scanning needs ANSI code page 932";
  EXPECT_EQ(PiecePath("A:\\", *name, 1), "A:\\" + *test::JapaneseName("ソ.001", "\x83\x5C.001"));
  EXPECT_EQ(PiecePath("A:\\", *bare, 0), "A:\\" + *test::JapaneseName("表.000", "\x95\x5C.000"));
}

TEST(RestoredName, KeepsOnlyTheBareNameOfAHeader) {
  struct Case {
    const char* header;
    const char* restored;
  };
  const Case cases[] = {
      {"report.lzh", "report.lzh"},
      {"sub\\report.lzh", "report.lzh"},
      {"..\\..\\report.lzh", "report.lzh"},
      {"/etc/report.lzh", "report.lzh"},
      {"C:report.lzh", "report.lzh"},
      {"CONSOLE.txt", "CONSOLE.txt"},
      {"COM0", "COM0"},
      {".profile", ".profile"},
  };
  for (const Case& c : cases) EXPECT_EQ(RestoredName(c.header), c.restored) << c.header;
}

TEST(RestoredName, RefusesNamesThatAreNoPlainFileInTheFolder) {
  const std::string refused[] = {
      "",
      "sub\\",
      ".",
      "..",
      "sub/..",
      "name.",
      "name ",
      "a\tb",
      "a\x7F"
      "b",
      std::string("a\0b", 3),
      "a?b",
      "a*b",
      "a<b",
      "a>b",
      "a|b",
      "a\"b",
      "CON",
      "con.txt",
      "Nul",
      "AUX .txt",
      "PRN.a.b",
      "COM1",
      "lpt9.doc",
  };
  for (const std::string& name : refused) EXPECT_EQ(RestoredName(name), std::nullopt) << name;
}

TEST(RestoredName, JudgesShiftJisByCharacters) {
  const auto name = test::JapaneseName("ソ.lzh", "\x83\x5C.lzh");
  if (!name) GTEST_SKIP() << "Shift-JIS names need ANSI code page 932";
  // The header holds CP932 on every system; the restored name is in the
  // file-name encoding.
  EXPECT_EQ(RestoredName("\x83\x5C.lzh"), *name);
}

#ifndef _WIN32
TEST(HeaderName, StoresCp932WhenTheNameConvertsElseItsUtf8Bytes) {
  EXPECT_EQ(files::HeaderNameFromNative("ソ.lzh"), "\x83\x5C.lzh");
  EXPECT_EQ(files::HeaderNameFromNative("report.lzh"), "report.lzh");
  EXPECT_EQ(files::HeaderNameFromNative("😀.txt"), "😀.txt");
}

TEST(HeaderName, ReadsUtf8AsItIsElseConvertsFromCp932) {
  EXPECT_EQ(files::NativeFromHeaderName("\x83\x5C.lzh"), "ソ.lzh");
  EXPECT_EQ(files::NativeFromHeaderName("😀.txt"), "😀.txt");
  EXPECT_EQ(files::NativeFromHeaderName("\x83"), std::nullopt);  // half a character
  EXPECT_EQ(RestoredName("\x83"), std::nullopt);
}
#endif

}  // namespace
}  // namespace vellisk
