// What a user sees in English (LANG=C.UTF-8 or en_US.UTF-8) and in Japanese
// (ja_JP.UTF-8): the questions, notices, errors and help of the command line,
// and the folders it makes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <sstream>

#include "tests/cli/cli_fixture.h"

namespace {

using namespace vellisk::test;

// True also when `part` is empty, since find then returns 0; callers pass the text they expect
// first to last, punctuation and newline included.
bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// What one locale's user is shown. Most strings are compared with the whole output, so they carry
// their own newline; firstDisk is only searched for, because the restore prints more around it,
// and it ends in the space after which the answer is typed.
struct Speech {
  const char* locale;
  const char* disksNeeded;  // a split of 3 disks to images
  const char* finished;
  const char* noSuchFile;  // split of a missing FILE
  const char* usageError;  // `vellisk split x`
  const char* tryHelp;
  const char* firstDisk;  // the restore's first question
};

// The two English rows hold the same text on purpose: a locale without a country and one with it
// must give identical words. The part of each locale before the dot must differ from row to row,
// as it becomes the name of the test.
const Speech kSpeeches[] = {
    {"C.UTF-8", "[Confirm] 3 disks are needed.\n", "[Confirm] Finished.\n",
     "[Warning] gone.bin: no such file\n", "vellisk: split takes a FILE and a DRIVE\n",
     "Try 'vellisk --help' for more information.\n", "[Confirm] Insert disk 1. (y/n) "},
    {"en_US.UTF-8", "[Confirm] 3 disks are needed.\n", "[Confirm] Finished.\n",
     "[Warning] gone.bin: no such file\n", "vellisk: split takes a FILE and a DRIVE\n",
     "Try 'vellisk --help' for more information.\n", "[Confirm] Insert disk 1. (y/n) "},
    {"ja_JP.UTF-8", "[確認] 3枚のフロッピーディスクが必要です。\n", "[確認] 処理が終了しました\n",
     "[警告] 指定したﾌｧｲﾙは存在しない\n", "vellisk: split にはFILEとDRIVEを指定します\n",
     "詳しくは 'vellisk --help' を見て下さい。\n",
     "[確認] 1枚目のフロッピーをセットして下さい (y/n) "},
};

class LanguageTest : public CliTest, public ::testing::WithParamInterface<Speech> {
 protected:
  // Set in the constructor, which GoogleTest runs before SetUp and the test body, so each command
  // of the test already runs in the parameter's locale.
  LanguageTest() { UseLocale(GetParam().locale); }
};

TEST_P(LanguageTest, SplitAndRestoreSpeakTheLocalesLanguage) {
  const Speech& speech = GetParam();
  // Two images of 1,474,560 bytes hold 2,949,120 at the very most, less than 3,000,000, so the
  // split needs the third disk that disksNeeded announces.
  MakeFile("photo.jpg", 3000000);

  const Result split = Run({"split", "photo.jpg", "--images", "img"});
  EXPECT_EQ(split.status, 0) << split.err;
  EXPECT_EQ(split.out, std::string(speech.disksNeeded) + speech.finished);

  // Yes to the first disk, No to the rest: the image holds the first piece
  // only, so a Yes to every question would ask for the second for ever.
  int asked = 0;
  const Result restore =
      Converse({"restore", "img/photo.000.img", "out"},
               [&asked](const std::string&) { return ++asked == 1 ? "y" : "n"; });
  // Only the wording of the question is checked. The restore's status is left alone, since with
  // the later disks refused it cannot rebuild the file.
  EXPECT_TRUE(Has(restore.out, speech.firstDisk)) << restore.out;

  const Result missing = Run({"split", "gone.bin", "disk", "--batch"});
  EXPECT_EQ(missing.status, 1);
  // A warning of this kind belongs to the dialogue and is expected on standard output, unlike the
  // usage error of the next test, which must leave standard output empty.
  EXPECT_EQ(missing.out, speech.noSuchFile);
}

TEST_P(LanguageTest, AUsageErrorIsOneLineAndAPointerToTheHelp) {
  const Speech& speech = GetParam();
  const Result wrong = Run({"split", "x"});
  // Status 2 sets a wrongly typed command apart from one that was understood and failed, which
  // gives 1.
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.out, "");
  EXPECT_EQ(wrong.err, std::string(speech.usageError) + speech.tryHelp);
}

// Columns on a terminal: a wide (CJK, full-width) character takes two,
// half-width katakana one.
std::size_t Columns(const std::string& line) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < line.size();) {
    const auto lead = static_cast<unsigned char>(line[i]);
    // The lead byte alone gives the length of the UTF-8 sequence: below 0x80 one byte, below 0xE0
    // two, below 0xF0 three, else four. Nothing is validated, so the line must be well-formed
    // UTF-8.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For E3 81 A7 the lead gives 3, then 3 << 6 | 0x01 is 0xC1, and 0xC1 << 6 | 0x27 is
    // U+3067, a hiragana of two columns.
    char32_t point = length == 1 ? lead : lead & (0xFF >> (length + 1));
    // The second condition stops a sequence cut off by the end of the line from being read past
    // it; adding the full length to i then ends the outer loop.
    for (std::size_t k = 1; k < length && i + k < line.size(); ++k) {
      point = (point << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3F);
    }
    // Everything from U+1100 on counts as wide except U+FF61 to U+FF9F, the half-width katakana
    // and their punctuation. This is coarse but errs high: an en dash, U+2013, counts two, so a
    // line can be judged too long by it but not too short.
    columns += point >= 0x1100 && !(point >= 0xFF61 && point <= 0xFF9F) ? 2 : 1;
    i += length;
  }
  return columns;
}

TEST_P(LanguageTest, HelpFitsEightyColumns) {
  const Result help = Run({"--help"});
  EXPECT_EQ(help.status, 0);
  std::istringstream lines(help.out);
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    // The longest line that passes has 79 columns, which leaves the last column of the terminal
    // free.
    EXPECT_LT(Columns(line), 80u) << line;
  }
  // Without this, an empty help text would pass, as the loop would have no line to check.
  EXPECT_GT(count, 10);
}

INSTANTIATE_TEST_SUITE_P(Locales, LanguageTest, ::testing::ValuesIn(kSpeeches),
                         [](const auto& info) {
                           const std::string locale = info.param.locale;
                           // GoogleTest allows only letters, digits and underscores in a
                           // parameter's name, so the dot and the hyphen of the encoding have to
                           // go: ja_JP.UTF-8 becomes ja_JP, and C.UTF-8 becomes C.
                           return locale.substr(0, locale.find('.'));
                         });

TEST_F(CliTest, JapaneseAnswersWithHaiOrIieAndEnglishAsksAgain) {
  MakeFile("memo.txt", 3000);
  ASSERT_EQ(Run({"split", "memo.txt", "disk", "--batch"}).status, 0);

  SpeakJapanese();
  // The same answer is given to whatever is asked, so the one-disk set is restored without the
  // test knowing how many questions there are.
  const Result hai = Converse({"restore", "disk", "ja"}, [](const std::string&) { return "はい"; });
  EXPECT_EQ(hai.status, 0) << hai.out;
  EXPECT_EQ(Slurp(Path("ja/memo.txt")).size(), 3000u);
  const Result iie =
      Converse({"restore", "disk", "ja2"}, [](const std::string&) { return "いいえ"; });
  // A refusal ends the restore with status 1, as a failure does, and not with 0.
  EXPECT_EQ(iie.status, 1) << iie.out;

  UseLocale("C.UTF-8");
  // The first line is no answer in English, so the question must come again and take the second
  // line. Input that is not typed leaves no echo or newline in the output, hence the two prompts
  // directly after each other below.
  const Result english = Run({"restore", "disk", "en"}, "はい\nyes\n");
  EXPECT_EQ(english.status, 0) << english.out;
  EXPECT_TRUE(Has(english.out, "(y/n) (y/n) ")) << english.out;
}

// --images FOLDER and restore's FOLDER are made as mkdir makes them; what
// cannot be made is named once, with the system's reason.
TEST_F(CliTest, FoldersAreMadeWhenMissingAndFailuresNameThePathOnce) {
  // 40,000 bytes fit on one image, so photo.000.img is the whole set and enough for the restores
  // below.
  const std::string data = MakeFile("photo.jpg", 40000);

  const Result split = Run({"split", "photo.jpg", "--images", "gotek/"});
  EXPECT_EQ(split.status, 0) << split.err;
  EXPECT_TRUE(fs::exists(Path("gotek/photo.000.img")));

  const Result restore = Run({"restore", "gotek/photo.000.img", "restored/", "--batch"});
  EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
  EXPECT_TRUE(Slurp(Path("restored/photo.jpg")) == data);

  // Two levels are missing here. Like mkdir without -p, the program makes only the last one, so
  // this must fail, and the parent must not be left behind either.
  const Result deep = Run({"restore", "gotek/photo.000.img", "no/such/", "--batch"});
  EXPECT_EQ(deep.status, 1);
  // As typed, once, then the system's reason.
  const std::string said = "vellisk: cannot make the folder no/such/: ";
  // The system's wording varies, so only its frame is checked: the prefix, a final newline, no
  // second mention of the path after the prefix, and at least one character of reason between
  // prefix and newline.
  EXPECT_TRUE(deep.err.starts_with(said) && deep.err.ends_with("\n") &&
              deep.err.find("no/such", said.size()) == std::string::npos &&
              deep.err.size() > said.size() + 1)
      << deep.err;
  EXPECT_FALSE(fs::exists(Path("no")));

  Spill(Path("plain"), "x");
  const Result onAFile = Run({"split", "photo.jpg", "--images", "plain"});
  EXPECT_EQ(onAFile.status, 1);
  EXPECT_EQ(onAFile.err, "vellisk: plain: not a folder\n");
}

TEST_F(CliTest, AFolderGivenAsFileIsAFolderNotAFile) {
  fs::create_directories(Path("album"));
  // One command that writes disks and one that only looks at the file must both refuse the folder
  // in the same words.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"split", "album", "disk", "--batch"},
        std::vector<std::string>{"info", "album"}}) {
    const Result result = Run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_TRUE(Has(result.err, "album: a folder, not a file\n")) << result.err;
  }
  SpeakJapanese();
  const Result japanese = Run({"split", "album", "disk", "--batch"});
  EXPECT_EQ(japanese.err, "vellisk: album: ﾌｧｲﾙではなくフォルダです\n");
}

// A boot sector whose fields all pass but the root's size: 65,535 entries.
std::string WideRootImage() {
  std::string image(1474560, '\0');
  const unsigned char fields[] = {0x00, 0x02, 1, 1, 0, 2, 0xFF, 0xFF, 0x40, 0x0B, 0xF0, 9, 0};
  // Offset 11 is where the parameters of a FAT boot sector begin. All other bytes stay zero, so
  // the refusal can only come from these fields.
  std::copy(std::begin(fields), std::end(fields), image.begin() + 11);
  return image;
}

struct Unreadable {
  const char* name;
  // Creates the source at the path it is given; each case needs its own way, from a few bytes to a
  // FIFO.
  std::function<void(const fs::path&)> make;
  const char* english;  // after "vellisk: NAME: "
  const char* japanese;
};

TEST_F(CliTest, ASourceThatCannotBeReadSaysWhyInTheLocalesLanguage) {
  const Unreadable cases[] = {
      {"tiny.img", [](const fs::path& p) { Spill(p, "x"); },
       "not a floppy image this program can read: too short to hold a boot sector",
       "このプログラムで読めるフロッピーイメージではありません: "
       "ブートセクタを収めるには短すぎます"},
      {"blank.img", [](const fs::path& p) { Spill(p, std::string(1474560, '\0')); },
       "not a floppy image this program can read: no FAT boot sector (bytes per sector)",
       "このプログラムで読めるフロッピーイメージではありません: FATのブートセクタではありません "
       "(セクタあたりのバイト数)"},
      {"wide.img", [](const fs::path& p) { Spill(p, WideRootImage()); },
       "not a floppy image this program can read: its boot sector declares 65535 root directory "
       "entries; no floppy has more than 512",
       "このプログラムで読めるフロッピーイメージではありません: "
       "ブートセクタがルートディレクトリのエントリを65535個としています。フロッピーでは最大512個"
       "です"},
      {"huge.img",
       [](const fs::path& p) {
         // resize_file needs an existing file, so an empty one is made first. Growing it writes no
         // data, which keeps the 65 MiB cheap on file systems that store holes.
         Spill(p, "");
         fs::resize_file(p, 65 * 1024 * 1024);
       },
       "larger than any disk image", "どのﾃﾞｨｽｸイメージよりも大きいです"},
      {"pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
       "neither a folder nor an image file", "フォルダでもイメージﾌｧｲﾙでもありません"},
  };
  for (const Unreadable& source : cases) {
    // Windows has no FIFOs: the Windows program sees the pipe as a file.
    if (std::string(source.name) == "pipe" && Shown("/") != "/") continue;
    source.make(Path(source.name));
    const std::string name = std::string(source.name) + ": ";
    // Set on every round, because the round before ended in Japanese.
    UseLocale("C.UTF-8");
    const Result english = Run({"check", source.name});
    EXPECT_EQ(english.status, 1);
    EXPECT_EQ(english.err, "vellisk: " + name + source.english + "\n");
    SpeakJapanese();
    const Result japanese = Run({"check", source.name});
    EXPECT_EQ(japanese.status, 1);
    EXPECT_EQ(japanese.err, "vellisk: " + name + source.japanese + "\n");
    const Result restore = Run({"restore", source.name, "out", "--batch"});
    EXPECT_EQ(restore.err, "vellisk: " + name + source.japanese + "\n");
  }
}

// A folder in the target's place is refused before anything is written,
// named with one separator between the folder and the name (the folder is
// given with its own).
TEST_F(CliTest, AFolderInTheTargetsPlaceIsRefusedBeforeTheRestore) {
  MakeFile("memo.txt", 3000);
  ASSERT_EQ(Run({"split", "memo.txt", "disk", "--batch"}).status, 0);
  // A folder bearing the very name of the file to be restored, so the restore cannot put its
  // result there.
  fs::create_directories(Path("out/memo.txt"));

  const Result taken = Run({"restore", "disk", "out/", "--batch"});

  EXPECT_EQ(taken.status, 1);
  EXPECT_TRUE(Has(taken.out, "[Warning] " + Shown("out/memo.txt") + " already exists.\n"))
      << taken.out << taken.err;
  EXPECT_FALSE(Has(taken.out, "Finished.")) << taken.out;
  // The partial file would lie beside the target under this name; its absence shows that the
  // refusal came before any writing.
  EXPECT_FALSE(fs::exists(Path("out/memo.txt.part")));
  SpeakJapanese();
  const Result japanese = Run({"restore", "disk", "out/", "--batch"});
  EXPECT_TRUE(Has(japanese.out, "[警告] 復元するﾌｧｲﾙが既に存在する\n")) << japanese.out;
}

TEST_F(CliTest, VerifySaysEachDiskThatReadsBack) {
  MakeFile("photo.jpg", 3000000);
  const Result split = Run({"split", "photo.jpg", "--images", "img", "--verify"});
  EXPECT_EQ(split.status, 0) << split.err;
  // The whole output is compared, so the order counts too: the number of disks first, one line per
  // disk in the order of the pieces, and the finish only after the last has been read back.
  EXPECT_EQ(split.out,
            "[Confirm] 3 disks are needed.\n"
            "Disk 1 reads back as written: " +
                Shown("img/photo.000.img") +
                "\n"
                "Disk 2 reads back as written: " +
                Shown("img/photo.001.img") +
                "\n"
                "Disk 3 reads back as written: " +
                Shown("img/photo.002.img") +
                "\n"
                "[Confirm] Finished.\n");
}

}  // namespace
