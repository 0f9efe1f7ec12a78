// The command line's side of the Windows file layer: UTF-8 paths through the
// W functions, header names through the system's code pages. Run in an
// English locale too, where no Japanese name survives the ANSI code page.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "formats/fat/floppy_medium.h"
#include "platform/files/files.h"
#include "platform/files/native_text.h"
#include "platform/files/path_text.h"
#include "platform/files/unique_file.h"
#include "platform/files/utf16_win32.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace vellisk;
using namespace vellisk::files;
using vellisk::test::TempFolder;

// The file's narrow literals must be compiled as UTF-8, since the tests pass them on as UTF-8
// text.
const std::string kName = "資料ソ表.lzh";  // "ソ" ends in the byte "\" in CP932

void MakeFolderNamed(const std::string& path) {
  // Converting to UTF-16 and calling the W function makes the folder's name independent of the
  // ANSI code page.
  ASSERT_TRUE(CreateDirectoryW(ToUtf16(CP_UTF8, path, 0)->c_str(), nullptr)) << path;
}

TEST(Utf8CodePages, AreNamedByNumberOrByName) {
  // native is UTF-8 text and stored is the header's bytes, or nullopt where the code page lacks a
  // character of the name.
  struct Case {
    const char* codePage;
    std::string native;
    std::optional<std::string> stored;
  };
  // The code page decides the bytes: é is E9 in 1252 and 82 in 437, while UTF-8 keeps its two
  // bytes.
  const Case cases[] = {
      {"CP932", kName, "\x8E\x91\x97\xBF\x83\x5C\x95\x5C.lzh"},
      {"932", "ソ", "\x83\x5C"},
      {"shift_jis", "ソ", "\x83\x5C"},
      {"1252", "café", "caf\xE9"},
      {"windows-1252", "café", "caf\xE9"},
      {"Cp1252", "café", "caf\xE9"},
      {"IBM437", "café", "caf\x82"},
      {"UTF-8", "café", "café"},
      // Windows would store a look-alike or "?" without a word.
      {"CP1252", "∑.txt", std::nullopt},
      {"CP1252", "ソ", std::nullopt},
      {"CP932", "😀.txt", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    // This holds for the rows without stored bytes too: there the name is refused, not the code
    // page.
    EXPECT_TRUE(HeaderCodePageUsable(c.codePage));
    EXPECT_EQ(HeaderNameFromNative(c.native, c.codePage), c.stored) << c.native;
    // What was stored must also read back as the same name, so the conversion loses nothing.
    if (c.stored) {
      EXPECT_EQ(NativeFromHeaderName(*c.stored, c.codePage), c.native);
    }
  }
}

TEST(Utf8CodePages, RefuseWhatNamesNoCodePage) {
  // "0" is CP_ACP: a header must not depend on the system's settings.
  for (const char* codePage : {"", "0", "CP", "CP99999", "1252x", "CP1252//TRANSLIT", "latin9"}) {
    // The whole text has to match: a known number followed by "x" or by iconv's "//TRANSLIT" is
    // refused, just like a missing or unknown number.
    EXPECT_FALSE(HeaderCodePageUsable(codePage)) << codePage;
  }
}

TEST(Utf8CodePages, BytesThatAreNoTextOfTheCodePageAreRefused) {
  EXPECT_EQ(NativeFromHeaderName("\x83", "CP932"), std::nullopt);  // a lone lead byte
  // The byte FF never occurs in UTF-8.
  EXPECT_EQ(NativeFromHeaderName("\xFF\xFF", "UTF-8"), std::nullopt);
}

TEST(Utf8Paths, ScanUtf8Characters) {
  // The character is E3 82 BD in UTF-8, three bytes against two in CP932.
  EXPECT_EQ(CharLength("ソ", 0), 3u);
  // All bytes of a multi-byte UTF-8 character are 80 hex or above, so the only backslash here is
  // the separator.
  EXPECT_EQ(ExtractFileName("disk\\" + kName), kName);
  EXPECT_EQ(ChangeFileExt("disk\\" + kName, ".000"), "disk\\資料ソ表.000");
  EXPECT_EQ(DecodeNativeName("ソ"), std::u32string(U"ソ"));
  // E3 opens a three-byte sequence, which is cut off here after two.
  EXPECT_EQ(DecodeNativeName("\xE3\x82"), std::nullopt);
}

TEST(Utf8Paths, ReachJapaneseNames) {
  const TempFolder temp;
  const std::string folder = temp / "受け取り";
  MakeFolderNamed(folder);
  const std::string path = folder + "\\" + kName;
  {
    // The inner block ends the handle's life before the checks below look the file up by name.
    const UniqueFile file(FileCreate(path));
    ASSERT_TRUE(file) << LastErrorText();
    EXPECT_EQ(FileWrite(file.get(), "data", 4), 4);
  }
  EXPECT_FALSE(UniqueFile(FileCreate(path)));  // never over an existing file

  EXPECT_TRUE(FileExists(path));
  EXPECT_EQ(KindOfPath(path), PathKind::File);
  EXPECT_EQ(KindOfPath(folder), PathKind::Folder);
  EXPECT_EQ(KindOfPath(folder + "\\nothing"), PathKind::Missing);
  // FileExists answers for files only, though KindOfPath has just found the folder.
  EXPECT_FALSE(FileExists(folder));
  EXPECT_NE(FileAge(path), -1);
  EXPECT_GT(DiskFree(path), 0);

  const auto found = FindFirst(folder + "\\*.lzh");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Name, kName);
  EXPECT_EQ(found->Size, 4);
  const std::vector<TSearchRec> listed = ListFolder(folder + "\\");
  // A single entry also shows that "." and ".." are left out of the list.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].Name, kName);

  const UniqueFile read(FileOpen(path));
  ASSERT_TRUE(read);
  char bytes[8] = {};
  // Eight bytes are asked for and four exist, so a read at the end of the file returns the shorter
  // count.
  EXPECT_EQ(FileRead(read.get(), bytes, 8), 4);
  // The paths differ only in the case of the extension, which Windows ignores.
  EXPECT_TRUE(SamePath(path, temp / "受け取り\\資料ソ表.LZH"));
  // Here one character of the name is absent, so it is another file.
  EXPECT_FALSE(SamePath(path, temp / "受け取り\\資料表.lzh"));
}

// Bytes that are not UTF-8 name no file at all, not some other one.
TEST(Utf8Paths, RefuseNamesThatAreNotUtf8) {
  const TempFolder temp;
  EXPECT_FALSE(UniqueFile(FileCreate(temp / "\x83\x5C.txt")));
  // The empty list shows that the refused create left nothing behind, not even a file with
  // replacement characters in its name.
  EXPECT_TRUE(ListFolder(temp.Root()).empty());
}

TEST(Utf8FloppyImages, AreCreatedOpenedAndRefusedByName) {
  const TempFolder temp;
  const std::string image = temp / "ディスク.img";
  {
    fat::OpenedMedium created = fat::CreateImageFile(image, 1474560);
    ASSERT_TRUE(created.device) << created.reason;
    EXPECT_EQ(created.device->Size(), 1474560u);
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    // Three bytes at 1474557 end exactly at 1474560, the size of the image, so this is the last
    // place they fit.
    created.device->WriteAt(1474557, bytes);
    created.device->Flush();
  }
  // The image from the block above is still on disk, and creating it again must not overwrite it.
  EXPECT_EQ(fat::CreateImageFile(image, 1474560).problem, fat::MediumProblem::AlreadyExists);

  {
    fat::OpenedMedium read = fat::OpenMediumForReading(image);
    ASSERT_TRUE(read.device) << read.reason;
    std::vector<std::uint8_t> tail(3);
    read.device->ReadAt(1474557, tail);
    EXPECT_EQ(tail, (std::vector<std::uint8_t>{1, 2, 3}));
    // One byte further on, the read would end at 1474561, past the end, and it throws instead of
    // returning fewer bytes.
    EXPECT_THROW(read.device->ReadAt(1474558, tail), fat::DeviceError);
    // Written only by this program alone.
    EXPECT_EQ(fat::OpenMediumForWriting(image).problem, fat::MediumProblem::InUse);
  }

  struct Case {
    std::string path;
    fat::MediumProblem problem;
  };
  const Case refusals[] = {
      {temp / "なし.img", fat::MediumProblem::Missing},
      {temp.Path(), fat::MediumProblem::OtherKind},
      {image, fat::MediumProblem::NoFatVolume},  // zeros, no boot sector
  };
  for (const Case& c : refusals) {
    // With the reading device gone, the same image is now judged by its content and no longer
    // reported as InUse.
    EXPECT_EQ(fat::OpenMediumForWriting(c.path).problem, c.problem) << c.path;
  }
  EXPECT_EQ(fat::OpenMediumForReading(temp / "なし.img").problem, fat::MediumProblem::Missing);
}

}  // namespace
