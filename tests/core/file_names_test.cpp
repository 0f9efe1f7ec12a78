// One table of file names, split and restored on this system: each name
// either makes the whole trip (the same name, bytes and time come back, also
// from a set written as a Japanese Windows writes it) or is refused before
// anything is written. Runs natively and under Wine in the Japanese locale.
#include <gtest/gtest.h>

#include "platform/files/files.h"
#include "platform/files/path_text.h"
#include "tests/core/support/piece_sets.h"

namespace vellisk::test {
namespace {

using Transcript = std::vector<std::string>;

enum class Trip {
  Made,
  Unrecordable,  // "ﾌｧｲﾙ名に記録できない文字がある"
  TooLong,       // "ﾌｧｲﾙ名が長すぎる"
  Reserved,      // "Windowsで使えないﾌｧｲﾙ名は記録できない"
  NoSuchFile,    // no file on this system can have the name
};

struct NameCase {
  const char* what;
  std::string utf8;
  std::string cp932;  // as a Japanese Windows writes it; empty where there is no such form
  Trip posix;
  Trip windows;
};

std::string Repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// α is two bytes both in CP932 and in UTF-8.
const std::string kAlpha = "α";
const std::string kAlphaCp932 = "\x83\xBF";

// Longer names cannot be files here: Linux (and Wine on it) takes at most 255
// bytes of UTF-8 in a name, and a name never has fewer UTF-8 bytes than CP932
// bytes. The refusal of longer names is tested with the rule itself
// (naming_test.cpp) and through the command line with another code page.
const NameCase kNames[] = {
    {"plain", "report.lzh", "report.lzh", Trip::Made, Trip::Made},
    {"half-width pair that is UTF-8 ±", "ﾂｱ.txt", "\xC2\xB1.txt", Trip::Made, Trip::Made},
    {"half-width pair that is UTF-8 շ", "ﾕｷ.txt", "\xD5\xB7.txt", Trip::Made, Trip::Made},
    {"half-width pair that is UTF-8 Ⱥ", "ﾈｺ.jpg", "\xC8\xBA.jpg", Trip::Made, Trip::Made},
    {"NEC row 13", "①㈱.txt", "\x87\x40\x87\x8A.txt", Trip::Made, Trip::Made},
    {"IBM extension, trail byte 5C", "纊ⅰ.txt", "\xFA\x5C\xFA\x40.txt", Trip::Made, Trip::Made},
    {"IBM extension", "髙﨑.txt", "\xFB\xFC\xFA\xB1.txt", Trip::Made, Trip::Made},
    {"trail bytes 5C", "ソ表.lzh", "\x83\x5C\x95\x5C.lzh", Trip::Made, Trip::Made},
    {"full-width backslash and tilde", "＼～.txt", "\x81\x5F\x81\x60.txt", Trip::Made, Trip::Made},
    {"wave dash U+301C, read back as ～", "波〜.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"minus U+2212, read back as －", "1−2.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"em dash U+2014, read back as ―", "a—b.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"double bar U+2016, read back as ∥", "a‖b.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"cent, read back as ￠", "1¢.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"pound, read back as ￡", "1£.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"not sign, read back as ￢", "a¬b.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"yen, read back as \\", "¥100.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"outside CP932", "😀.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"colon, a separator on Windows", "a:b.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"backslash, a separator on Windows", "a\\b.txt", "", Trip::Unrecordable, Trip::NoSuchFile},
    {"device name", "CON.txt", "", Trip::Reserved, Trip::NoSuchFile},
    {"trailing dot", "name.", "", Trip::Reserved, Trip::NoSuchFile},
    // Windows: with the temporary folder, more than the 260 characters a path
    // may have in the ANSI functions.
    {"255 bytes", std::string(251, 'a') + ".txt", std::string(251, 'a') + ".txt", Trip::Made,
     Trip::NoSuchFile},
    {"255 bytes, double-byte", Repeated(kAlpha, 125) + "a.txt",
     Repeated(kAlphaCp932, 125) + "a.txt", Trip::Made, Trip::Made},
};

const char* RefusalText(Trip trip) {
  switch (trip) {
    case Trip::Unrecordable:
      return "警告/OK: ﾌｧｲﾙ名に記録できない文字がある";
    case Trip::TooLong:
      return "警告/OK: ﾌｧｲﾙ名が長すぎる";
    case Trip::Reserved:
      return "警告/OK: Windowsで使えないﾌｧｲﾙ名は記録できない";
    default:
      return "";
  }
}

class FileNamesTest : public TransferFixture {
 protected:
  // Restores whatever set the drive holds into a fresh folder and checks that
  // the file comes back whole under its name.
  void ExpectRestored(const std::string& name, const std::string& data, const char* what) {
    const TempFolder folder;
    inputs.targetFolder = folder.Path();
    port.transcript.clear();
    port.Answer({mrYes, mrYes});
    EXPECT_EQ(Restore().outcome, ocFinished) << what;
    EXPECT_EQ(ListNames(folder.Path()).size(), 1u) << what;
    if (!PathExists(folder / name)) {
      ADD_FAILURE() << what << ": not restored under its name";
      return;
    }
    EXPECT_TRUE(ReadBytes(folder / name) == data) << what;
    EXPECT_EQ(files::FileAge(folder / name), SomeDosTime()) << what;
  }

  void ExpectRoundTrip(const NameCase& c, const std::string& name) {
    const TempFolder disk;
    inputs.outputRoots = {disk.Root()};
    inputs.inputRoots = {disk.Root()};
    inputs.sizeIndex = 2;  // 705KB: two pieces
    const std::string source = MakeSource(name, k705KB + 10);
    const std::string data = ReadBytes(source);
    port.Answer({mrYes, mrYes});
    const TransferResult split = Split();
    ASSERT_EQ(split.outcome, ocFinished) << c.what;
    EXPECT_EQ(split.header.FileName, c.cp932) << c.what;
    ExpectRestored(name, data, c.what);

    // The same file as a Japanese Windows leaves it: CP932 in the header,
    // piece files named as this system shows them.
    const TempFolder written;
    inputs.inputRoots = {written.Root()};
    const std::string stem = files::ChangeFileExt(name, "");
    WritePieceSet(written.Root(), stem, MakeHeader(c.cp932, data.size(), k705KB), data);
    ExpectRestored(name, data, c.what);
  }

  void ExpectRefused(const NameCase& c, const std::string& name, Trip trip) {
    const TempFolder disk;
    inputs.outputRoots = {disk.Root()};
    port.transcript.clear();
    MakeSource(name, 10);
    EXPECT_EQ(Split().outcome, ocRefused) << c.what;
    EXPECT_EQ(port.transcript, Transcript{RefusalText(trip)}) << c.what;
    EXPECT_TRUE(ListNames(disk.Path()).empty()) << c.what;
    std::remove(inputs.source.c_str());
  }
};

TEST_F(FileNamesTest, EveryNameComesBackOrIsRefusedBeforeAnythingIsWritten) {
#ifdef _WIN32
  if (!AnsiCodePageIs932()) GTEST_SKIP() << "the names are spelled in ANSI code page 932";
#endif
  for (const NameCase& c : kNames) {
#ifdef _WIN32
    const Trip trip = c.windows;
    const std::string name = c.cp932;
#else
    const Trip trip = c.posix;
    const std::string name = c.utf8;
#endif
    if (trip == Trip::NoSuchFile) continue;
    if (trip == Trip::Made) {
      ExpectRoundTrip(c, name);
    } else {
      ExpectRefused(c, name, trip);
    }
  }
  EXPECT_TRUE(ListNames(target.Path()).empty());
}

}  // namespace
}  // namespace vellisk::test
