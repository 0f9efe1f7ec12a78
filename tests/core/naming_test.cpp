/*
 * Pins down how a file's name becomes a piece name, a header name and a restored name. The path
 * helpers come into it because PiecePath and RestoredName must find the last separator and the
 * last dot correctly, also in Shift-JIS, where a character may end in the byte of a backslash.
 * RestoredName and RecordName are checked as a pair: what the first would refuse or change, the
 * second must refuse to store. Tests with Japanese names are skipped where JapaneseName yields
 * nothing. Expectations that differ between Windows and POSIX are chosen by _WIN32.
 */
#include <gtest/gtest.h>

#include "core/piece_naming.h"
#include "platform/files/native_text.h"
#include "platform/files/path_text.h"
#include "tests/core/support/test_files.h"

namespace vellisk {
namespace {

using files::ChangeFileExt;
using files::ExtractFileName;

constexpr char kCp932[] = "CP932";

// Three digits are the least width, not a limit, so 1000 gives ".1000". Only the part after the
// last dot is replaced ("a.b.lzh" gives "a.b.000"), a name without a dot gets the number appended,
// and the dot in the root "/media/usb.1/" does not count.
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

// Windows separates folders with "\\", "/" and ":"; POSIX only with "/".
TEST(PathText, FileNameIsThePartAfterTheLastSeparator) {
  struct Case {
    const char* path;
    const char* windows;
    const char* posix;
  };
  const Case cases[] = {
      {"C:\\work\\report.lzh", "report.lzh", "C:\\work\\report.lzh"},
      {"A:report.lzh", "report.lzh", "A:report.lzh"},
      {"/home/user/report.lzh", "report.lzh", "report.lzh"},
      {"sub\\dir/report.lzh", "report.lzh", "report.lzh"},
      {"sub/a\\b:c.lzh", "c.lzh", "a\\b:c.lzh"},
      {"report.lzh", "report.lzh", "report.lzh"},
      {"/work/", "", ""},
  };
  for (const Case& c : cases) {
#ifdef _WIN32
    EXPECT_EQ(ExtractFileName(c.path), c.windows) << c.path;
#else
    EXPECT_EQ(ExtractFileName(c.path), c.posix) << c.path;
#endif
    // Stands outside the #if because this function applies the Windows separators on every system:
    // "A:report.lzh" gives "report.lzh" here even where ExtractFileName keeps the whole text.
    EXPECT_EQ(files::ExtractWindowsFileName(c.path), c.windows) << c.path;
  }
}

// The dot in "a.dir" belongs to a folder, so "DATA" has no extension and the new one is appended
// rather than cutting the path at the folder.
TEST(PathText, ExtensionAfterTheLastSeparatorOnly) {
  EXPECT_EQ(ChangeFileExt("/a.dir/DATA", ".000"), "/a.dir/DATA.000");
#ifdef _WIN32
  EXPECT_EQ(ChangeFileExt("C:\\a.dir\\DATA", ".000"), "C:\\a.dir\\DATA.000");
#else
  // Backslash and colon are ordinary characters on POSIX, so the file name is "a.b\c:d" and
  // everything from its dot on is replaced, leaving "a.000".
  EXPECT_EQ(ChangeFileExt("/x/a.b\\c:d", ".000"), "/x/a.000");
#endif
}

TEST(PathText, AFolderRootEndsInOneSeparator) {
  struct Case {
    const char* folder;
    const char* root;
  };
#ifdef _WIN32
  // Repeated or forward slashes at the end become one backslash. "C:" must gain one too, since
  // without it Windows means the drive's current folder and not its root.
  const Case cases[] = {{"A:\\", "A:\\"},
                        {"C:\\work", "C:\\work\\"},
                        {"C:\\work/", "C:\\work\\"},
                        {"work\\\\", "work\\"},
                        {"C:", "C:\\"},
                        {"", "\\"}};
#else
  // A trailing backslash is part of the name on POSIX, so "a\" still gets its slash. Any number of
  // trailing slashes shrinks to one.
  const Case cases[] = {{"/", "/"},          {"///", "/"},    {"disk", "disk/"},
                        {"disk//", "disk/"}, {"a\\", "a\\/"}, {"", "/"}};
#endif
  for (const Case& c : cases) EXPECT_EQ(files::AsFolderRoot(c.folder), c.root) << c.folder;
}

// ソ and 表 end in the byte of "\" in Shift-JIS (83 5C, 95 5C).
struct JapaneseCase {
  // Each text is given twice, in UTF-8 and as Shift-JIS bytes, so that one table serves either
  // encoding of file names.
  const char* utf8Path;
  const char* sjisPath;
  const char* utf8Name;
  const char* sjisName;
};

// A search byte by byte would take the 5C inside ソ for a separator and cut "ソ.lzh" down to ".lzh".
// The last two cases have such a character at the very end, where the result would be empty.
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
    EXPECT_EQ(files::ExtractWindowsFileName(*path), *test::JapaneseName(c.utf8Name, c.sjisName))
        << c.utf8Path;
  }
}

// The folder's last byte is 5C but no separator, so one must still be added. Applying the function
// to its own result must then change nothing, which shows that the real separator is told from the
// trail byte before it.
TEST(PathText, AFolderEndingInAShiftJisTrailByteKeepsIt) {
  const auto folder = test::JapaneseName("C:\\ソ", "C:\\\x83\x5C");
  if (!folder) GTEST_SKIP() << "Shift-JIS scanning needs ANSI code page 932";
  const std::string root = *folder + files::kPathDelim;
  EXPECT_EQ(files::AsFolderRoot(*folder), root);
  EXPECT_EQ(files::AsFolderRoot(root), root);
}

TEST(PieceNaming, ShiftJisNameKeepsItsLastCharacter) {
  const auto name = test::JapaneseName("ソ.lzh", "\x83\x5C.lzh");
  const auto bare = test::JapaneseName("表", "\x95\x5C");
  if (!name || !bare) GTEST_SKIP() << "Shift-JIS scanning needs ANSI code page 932";
  EXPECT_EQ(PiecePath("A:\\", *name, 1), "A:\\" + *test::JapaneseName("ソ.001", "\x83\x5C.001"));
  EXPECT_EQ(PiecePath("A:\\", *bare, 0), "A:\\" + *test::JapaneseName("表.000", "\x95\x5C.000"));
}

// Folders in a header's name are dropped by the Windows rules on every system, so
// "..\..\report.lzh" leads to a file directly in the target folder.
TEST(RestoredName, KeepsOnlyTheBareNameOfAHeader) {
  struct Case {
    const char* header;
    const char* restored;
  };
  // The last three cases lie just beside the refused ones: a device name counts only when it is
  // the whole part before the dot, COM0 is not among the reserved ports, and a leading dot is
  // allowed.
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
  for (const Case& c : cases) EXPECT_EQ(RestoredName(c.header, kCp932), c.restored) << c.header;
}

// The path is cut off first, so "sub\" is refused as empty and "sub/.." as "..". Device names are
// matched without regard to case and with whatever follows the first dot ignored, even after a
// space, as in "AUX .txt".
TEST(RestoredName, RefusesNamesThatAreNoPlainFileInTheFolder) {
  // The literal with \x7F is split because the "b" would otherwise be read as another hex digit.
  // The one with a zero byte needs its length, or the string would end after "a".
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
  for (const std::string& name : refused) {
    EXPECT_EQ(RestoredName(name, kCp932), std::nullopt) << name;
  }
}

// The 5C in ソ must count neither as a folder separator, which would leave ".lzh", nor as a
// character to refuse.
TEST(RestoredName, JudgesShiftJisByCharacters) {
  const auto name = test::JapaneseName("ソ.lzh", "\x83\x5C.lzh");
  if (!name) GTEST_SKIP() << "Shift-JIS names need ANSI code page 932";
  // The header holds CP932 on every system; the restored name is in the
  // file-name encoding.
  EXPECT_EQ(RestoredName("\x83\x5C.lzh", kCp932), *name);
}

// The split's side of the same rule: a name is recorded only when the
// restore gives it back unchanged.
TEST(RecordName, RefusesWhatTheRestoreWouldRefuseOrChange) {
  struct Case {
    std::string name;
    NameRefusal refusal;
  };
  // The limit is 255 bytes: 251 letters and ".txt" just fit, one letter more does not. A colon or
  // backslash cannot be recorded because the restore would cut "a:b.txt" to "b.txt".
  const Case cases[] = {
      {"report.lzh", NameRefusal::None},
      {std::string(251, 'a') + ".txt", NameRefusal::None},
      {std::string(252, 'a') + ".txt", NameRefusal::TooLong},
      {"a:b.txt", NameRefusal::Unrecordable},
      {"a\\b.txt", NameRefusal::Unrecordable},
      {"a?b", NameRefusal::Unrecordable},
      {"a\tb", NameRefusal::Unrecordable},
      {"CON.txt", NameRefusal::Reserved},
      {"lpt1", NameRefusal::Reserved},
      {"name.", NameRefusal::Reserved},
      {"name ", NameRefusal::Reserved},
  };
  for (const Case& c : cases) {
    const RecordedName recorded = RecordName(c.name, kCp932);
    EXPECT_EQ(recorded.refusal, c.refusal) << c.name;
    if (c.refusal == NameRefusal::None) {
      EXPECT_EQ(recorded.stored, c.name);
    }
  }
}

std::string Repeated(std::string_view text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Counted in the header's bytes (CP932 or the ANSI code page), not in
// characters or UTF-8. No file system here holds names this long, so the rule
// is tested on its own.
TEST(RecordName, LengthIsCountedInTheHeadersBytes) {
  struct Case {
    std::string utf8;
    std::string sjis;
    NameRefusal refusal;
  };
  // 127 times あ and one "a" make 127 * 2 + 1 = 255 bytes in CP932 and pass, although the same text
  // takes 382 bytes in UTF-8. 128 times α is only 128 characters but 256 bytes, and is refused.
  const Case cases[] = {
      {Repeated("あ", 127) + "a", Repeated("\x82\xA0", 127) + "a", NameRefusal::None},
      {Repeated("α", 128), Repeated("\x83\xBF", 128), NameRefusal::TooLong},
      // Cut to 255 bytes, this would end inside the last あ.
      {Repeated("あ", 128), Repeated("\x82\xA0", 128), NameRefusal::TooLong},
  };
  for (const Case& c : cases) {
    const auto name = test::JapaneseName(c.utf8, c.sjis);
    if (!name) GTEST_SKIP() << "Shift-JIS names need ANSI code page 932";
    EXPECT_EQ(RecordName(*name, kCp932).refusal, c.refusal) << c.utf8;
  }
}

#ifndef _WIN32
// A name that has no exact counterpart gives nothing instead of a near match; otherwise the
// restore would create a file under a different name than the one that was split.
TEST(HeaderName, WritesACodePageOnlyWhenItReadsBackTheSame) {
  EXPECT_EQ(files::HeaderNameFromNative("ソ.lzh", kCp932), "\x83\x5C.lzh");
  EXPECT_EQ(files::HeaderNameFromNative("ﾂｱ.txt", kCp932), "\xC2\xB1.txt");
  EXPECT_EQ(files::HeaderNameFromNative("😀.txt", kCp932), std::nullopt);
  EXPECT_EQ(files::HeaderNameFromNative("波〜.txt", kCp932), std::nullopt);  // reads back 波～
  EXPECT_EQ(files::HeaderNameFromNative("café", "CP1252"), "caf\xE9");
  EXPECT_EQ(files::HeaderNameFromNative("\xE9", kCp932), std::nullopt);  // not UTF-8
}

TEST(HeaderName, ReadsTheCodePageOnlyEvenWhereTheBytesAreValidUtf8) {
  EXPECT_EQ(files::NativeFromHeaderName("\xC2\xB1.txt", kCp932), "ﾂｱ.txt");  // not "±.txt"
  EXPECT_EQ(files::NativeFromHeaderName("\x83", kCp932), std::nullopt);      // half a character
  EXPECT_EQ(files::NativeFromHeaderName("caf\xE9", "CP1252"), "café");
  // A header name that cannot be decoded is refused by RestoredName as well, not replaced by a
  // made-up one.
  EXPECT_EQ(RestoredName("\x83", kCp932), std::nullopt);
}

TEST(HeaderName, CodePagesThatIconvKnowsWithoutSuffixes) {
  EXPECT_TRUE(files::HeaderCodePageUsable("CP932"));
  EXPECT_TRUE(files::HeaderCodePageUsable("CP1252"));
  EXPECT_FALSE(files::HeaderCodePageUsable("NO-SUCH-CODE-PAGE"));
  // An iconv suffix such as //IGNORE drops what it cannot convert without an error, so names could
  // lose characters unnoticed. Such a code page is refused although its base name is known.
  EXPECT_FALSE(files::HeaderCodePageUsable("CP932//IGNORE"));
  EXPECT_FALSE(files::HeaderCodePageUsable(""));
}
#endif

// Accepts the numbers as PiecePath writes them: three digits, or more without a leading zero.
// "x.0001" is refused because piece 1 is "x.001", so no piece can go by two names.
TEST(PieceNaming, PieceNumberOnlyForAPieceExtension) {
  EXPECT_EQ(PieceNumberOf("x.000"), 0);
  EXPECT_EQ(PieceNumberOf("x.y.001"), 1);
  EXPECT_EQ(PieceNumberOf("x.1000"), 1000);
  for (const char* name : {"x", "x.01", "x.0001", "x.1a3", "x.", "x.0000000000"}) {
    EXPECT_EQ(PieceNumberOf(name), std::nullopt) << name;
  }
}

}  // namespace
}  // namespace vellisk
