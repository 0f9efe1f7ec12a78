// `vellisk` with floppy images and floppy drives instead of mounted folders:
// pieces written into FAT images and onto new blank ones, judged by
// fsck.fat and mtools, and read back from raw, FDI, DIM and D88 files and
// from block devices (loop devices, which need root).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <optional>

#include "formats/fat/disk_format.h"
#include "platform/files/dos_time.h"
#include "tests/cli/cli_fixture.h"
#include "tests/core/support/small_disk.h"
#include "tests/fat/support/fat_images.h"
#include "tests/fat/support/fooling_images.h"
#include "tests/fat/support/loop_device.h"
#include "tests/support/shell_quoted.h"

namespace vellisk::test {
namespace {

// Slurp returns a string, while the container builders and the before-and-after checks work on
// Image. The bytes are copied one for one, so comparing two Images compares whole files.
Image AsImage(const std::string& text) {
  return Image(text.begin(), text.end());
}

class FloppyCliTest : public CliTest {
 protected:
  // The pieces a split into the folder "disk" makes, to hold the images' up to.
  std::string FolderPiece(const std::string& name) { return Slurp(Path("disk") / name); }
};

struct KindCase {
  const char* kind;
  const char* size;  // the piece size the kind takes by default
  const char* suffix;
  // The exact size of the image file, which is the whole disk however little of it the piece
  // fills.
  std::size_t imageBytes;
};

// Each kind's images hold exactly the pieces a split to a folder makes.
TEST_F(FloppyCliTest, ImagesOfEveryKindHoldThePiecesAndRestore) {
  const KindCase cases[] = {
      {"1.44M", "1410KB", ".img", 1474560},
      {"720K", "705KB", ".img", 737280},
      {"1.25M", "1024KB", ".hdm", 1261568},
      {"2.88M", "1410KB", ".img", 2949120},
  };
  // With its header of 1024 bytes the set is 2501024 bytes long. That makes two pieces at 1410KB,
  // four at 705KB and three at 1024KB, so each kind has to go on to a further image.
  const std::string data = MakeFile("写真.jpg", 2500000);
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.kind);
    // Both folders start empty for each kind. An image left from the kind before would make the
    // split refuse, and a leftover fourth piece of the 720K pass would make the loop below look
    // for an image that the three-piece 1.25M pass does not make.
    fs::remove_all(Path("images"));
    fs::remove_all(Path("disk"));
    fs::create_directories(Path("images"));
    fs::create_directories(Path("disk"));
    ASSERT_EQ(Run({"split", "写真.jpg", "disk", "--batch", "--size", c.size}).status, 0);

    // No --size is given here, while the folder split above names it. Equal pieces therefore also
    // show that each kind's default piece size is the one in the table.
    const Result split = Run({"split", "写真.jpg", "--images", "images", "--disk", c.kind});
    ASSERT_EQ(split.status, 0) << split.out << split.err;
    EXPECT_EQ(split.err, "");  // no progress line when stderr is no terminal
    std::vector<std::string> images;
    // The folder decides how many pieces to expect: the loop ends at the first number that has no
    // file. The name is built from "00" and one digit, so this holds for sets of up to ten pieces.
    for (int k = 0; fs::exists(Path("disk") / ("写真.00" + std::to_string(k))); ++k) {
      const std::string piece = "写真.00" + std::to_string(k);
      const std::string image = "images/" + piece + c.suffix;
      ASSERT_TRUE(fs::exists(Path(image))) << image;
      EXPECT_EQ(fs::file_size(Path(image)), c.imageBytes);
      ExpectSound(image);
      EXPECT_TRUE(Mcopied(image, piece) == FolderPiece(piece)) << piece;
      images.push_back(image);
    }
    // Counting the directory entries catches a surplus image, which the loop over the expected
    // pieces would not notice.
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("images")), {}),
              static_cast<std::ptrdiff_t>(images.size()));

    fs::remove_all(Path("out"));
    fs::create_directories(Path("out"));
    std::vector<std::string> restore = {"restore"};
    restore.insert(restore.end(), images.rbegin(), images.rend());  // any order
    // The destination folder has to follow all the sources, so it is appended after the images.
    restore.insert(restore.end(), {"out", "--batch"});
    const Result restored = Run(restore);
    EXPECT_EQ(restored.status, 0) << restored.out << restored.err;
    EXPECT_TRUE(Slurp(Path("out/写真.jpg")) == data);
    // The restored file must carry the source's modification time and not the moment of the
    // restore.
    EXPECT_EQ(ModifiedAt(Path("out/写真.jpg")), kSomeTime);
  }
}

TEST_F(FloppyCliTest, SizeChoosesThePieceOnlyWhereItFitsTheDisk) {
  MakeFile("a.bin", 1500000);
  fs::create_directories(Path("images"));

  // At 705KB the 1500000 bytes need three pieces, where the default size of a 1.44M disk would
  // need two. The existence of a.002.img is thus the proof that --size was obeyed.
  const Result smaller = Run({"split", "a.bin", "--images", "images", "--size", "705KB"});
  EXPECT_EQ(smaller.status, 0) << smaller.out << smaller.err;
  EXPECT_TRUE(fs::exists(Path("images/a.002.img")));
  // A smaller piece does not choose a smaller disk: the image is still a 1.44M one, although the
  // piece would fit on 720K.
  EXPECT_EQ(fs::file_size(Path("images/a.000.img")), 1474560u);

  // Emptied again so that the last check of this test speaks for the refused run alone.
  fs::remove_all(Path("images"));
  fs::create_directories(Path("images"));
  // A 1024KB piece is 1048576 bytes and a whole 720K disk has 737280, so the two options
  // contradict each other. That counts as a usage error, with status 2, and is found before
  // anything is written.
  const Result tooLarge =
      Run({"split", "a.bin", "--images", "images", "--disk", "720K", "--size", "1024KB"});
  EXPECT_EQ(tooLarge.status, 2);
  EXPECT_EQ(tooLarge.err, "vellisk: a 1024KB piece does not fit a 720K disk\n");
  EXPECT_TRUE(fs::is_empty(Path("images")));
}

TEST_F(FloppyCliTest, ImageOptionsOutsideTheirPlaceAreUsageErrors) {
  MakeFile("a.bin", 10);
  fs::create_directories(Path("images"));
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"split", "a.bin", "disk", "--disk", "720K"}, "--disk is for split --images"},
      {{"split", "a.bin", "--images", "images", "--disk", "360K"},
       "--disk takes 1.44M, 720K, 1.25M or 2.88M"},
      {{"split", "a.bin", "disk", "--images", "images"}, "split --images takes one FILE"},
      {{"restore", "disk", "out", "--images", "images"}, "--images is for split"},
      {{"split", "a.bin", "--images"}, "--images takes a folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const Result run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    // The comparison covers the first line of the error output and ignores whatever follows it. If
    // there is no line feed, find gives npos and substr keeps the whole text.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), std::string("vellisk: ") + c.said);
  }
  // This command is well formed and fails on what it finds on the disk, hence status 1 where the
  // usage errors above give 2.
  Spill(Path("plain"), "x");
  const Result noFolder = Run({"split", "a.bin", "--images", "plain"});
  EXPECT_EQ(noFolder.status, 1);
  EXPECT_EQ(noFolder.err, "vellisk: plain: not a folder\n");
  // Several of the refused commands name this folder, and none of them may have left an image in
  // it.
  EXPECT_TRUE(fs::is_empty(Path("images")));
}

// Refused before the first image is made, not when its turn comes.
TEST_F(FloppyCliTest, AnExistingImageFileIsNeverOverwritten) {
  MakeFile("a.bin", 3000000);
  fs::create_directories(Path("images"));
  // The set of 3001024 bytes needs three images at 1410KB, and it is the third name that is taken.
  // A check made image by image would already have written a.000 and a.001 by then.
  Spill(Path("images/a.002.img"), "mine");

  const Result split = Run({"split", "a.bin", "--images", "images", "--batch"});

  EXPECT_EQ(split.status, 1);
  EXPECT_EQ(split.err, "vellisk: " + Shown("images/a.002.img") +
                           " already exists\n"
                           "vellisk: no image was written; an image file is never overwritten\n");
  // The refusal comes before the first request for a disk, so standard output stays empty.
  EXPECT_EQ(split.out, "");
  EXPECT_FALSE(fs::exists(Path("images/a.000.img")));
  EXPECT_EQ(Slurp(Path("images/a.002.img")), "mine");
}

// SOURCE_DATE_EPOCH for the runs started while this lives.
class SourceDateEpoch {
 public:
  // A null value removes the variable for the object's lifetime. The environment belongs to the
  // whole process and is inherited by the programs it starts, which is how the runs come to see
  // the value.
  explicit SourceDateEpoch(const char* value) {
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may no longer be valid after setenv or unsetenv.
    if (const char* old = std::getenv(kName)) FOld = old;
    if (value) {
      setenv(kName, value, 1);
    } else {
      unsetenv(kName);
    }
  }
  // A copy would put the old value back a second time, possibly while another object still holds
  // its own, so copying is ruled out.
  SourceDateEpoch(const SourceDateEpoch&) = delete;
  SourceDateEpoch& operator=(const SourceDateEpoch&) = delete;
  // Puts back what the constructor found. Nested objects work because scopes end in reverse order,
  // each one restoring the state of the one around it.
  ~SourceDateEpoch() {
    if (FOld) {
      setenv(kName, FOld->c_str(), 1);
    } else {
      unsetenv(kName);
    }
  }

 private:
  static constexpr const char* kName = "SOURCE_DATE_EPOCH";
  // Without a value when the variable was not set at all, in which case the destructor unsets it.
  std::optional<std::string> FOld;
};

// Reads `count` bytes, at most four, starting from the highest: the bytes 34 12 give 0x12, then
// 0x12 << 8 | 0x34 = 0x1234. The cast to an unsigned byte keeps values from 0x80 up from being
// sign-extended over the bytes already read. The range must lie inside `bytes`, as nothing here
// checks it.
std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = value << 8 | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

// The packed DOS date and time of the entry with the 8.3 name `stored`, as
// the directory holds it ("A       000").
std::uint32_t EntryTime(const std::string& image, const std::string& stored) {
  // The name is the first field of a directory entry, so the place where it is found is also the
  // entry's start. The search takes the first match in the image, and the names used here have to
  // be distinctive enough for that to be the entry.
  const std::size_t entry = image.find(stored);
  EXPECT_NE(entry, std::string::npos) << stored;
  // EXPECT_NE records the failure but does not leave the function, so this return keeps npos from
  // being used as an offset.
  if (entry == std::string::npos) return 0;
  // The date at offset 24 goes into the high half and the time at offset 22 into the low half. Two
  // results can then be compared as plain numbers, and the later moment is the larger one.
  return LittleEndian(image, entry + 24, 2) << 16 | LittleEndian(image, entry + 22, 2);
}

std::uint32_t VolumeSerial(const std::string& image) {
  // In the boot sector of a FAT12 or FAT16 volume the serial number is the four bytes at offset
  // 39.
  return LittleEndian(image, 39, 4);
}

// Packs a moment the way EntryTime returns it, but in local time, which the images carry when the
// clock is used. tm counts years from 1900 and months from 0, and DOS stores seconds in steps of
// two, so 41 becomes 40. The result is dereferenced unchecked: `when` has to be a date that DOS
// can express.
std::uint32_t LocalDosTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  return static_cast<std::uint32_t>(
      *files::PackDosTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                           local.tm_min, local.tm_sec & ~1}));
}

// SOURCE_DATE_EPOCH is the moment written into images, new or blank, in UTC:
// the same split gives the same bytes whenever it runs. Unset, or no number,
// it leaves the clock to count.
TEST_F(FloppyCliTest, SourceDateEpochIsTheTimeInEveryImage) {
  MakeFile("two.bin", 1500000);
  MakeFile("one.bin", 100000);
  // The blank image is made once and then copied for every run. The runs start from the same
  // bytes, so any difference between them comes from the split.
  SaveImage(Path("blank.img"), MakeImage("1440", {}));
  // Covers both ways to write an image: two.bin goes onto two new ones, and one.bin goes into a
  // copy of the existing blank one. The folder is rebuilt on each call, as existing images would
  // stop the first split.
  const auto split = [&](const std::string& folder) {
    fs::remove_all(Path(folder));
    fs::create_directories(Path(folder));
    fs::copy_file(Path("blank.img"), Path(folder + "/disk.img"));
    EXPECT_EQ(Run({"split", "two.bin", "--images", folder, "--batch"}).status, 0);
    EXPECT_EQ(Run({"split", "one.bin", folder + "/disk.img", "--batch"}).status, 0);
  };
  const struct {
    const char* image;
    const char* entry;
  } images[] = {
      {"two.000.img", "TWO     000"},
      {"two.001.img", "TWO     001"},
      {"disk.img", "ONE     000"},
  };

  {
    const SourceDateEpoch fixed("1600000000");
    split("first");
    split("second");
  }
  for (const auto& i : images) {
    SCOPED_TRACE(i.image);
    const std::string first = Slurp(Path("first") / i.image);
    EXPECT_TRUE(first == Slurp(Path("second") / i.image));
    EXPECT_EQ(EntryTime(first, i.entry), *files::PackDosTime({2020, 9, 13, 12, 26, 40}));
  }
  // The serial is the time plus the image's position in the set, so two disks written in the same
  // run can be told apart: 1600000000 for the first and 1600000001 for the second.
  EXPECT_EQ(VolumeSerial(Slurp(Path("first/two.000.img"))), 1600000000u);
  EXPECT_EQ(VolumeSerial(Slurp(Path("first/two.001.img"))), 1600000001u);

  // The cast gives both elements the same type. A bare nullptr beside a string literal would leave
  // the type of the list impossible to deduce.
  for (const char* value : {static_cast<const char*>(nullptr), "yesterday"}) {
    SCOPED_TRACE(value ? value : "unset");
    const SourceDateEpoch clock(value);
    // The times taken around the split bracket the moment of writing, since the exact second
    // cannot be known in advance.
    const std::time_t before = std::time(nullptr);
    split("clock");
    const std::time_t after = std::time(nullptr);
    for (const auto& i : images) {
      SCOPED_TRACE(i.image);
      const std::uint32_t written = EntryTime(Slurp(Path("clock") / i.image), i.entry);
      // The stamp has an even second and may thus lie just before `before`: a file written at
      // second 41 says 40. LocalDosTime rounds both bounds down in the same way, so such a stamp
      // still falls between them.
      EXPECT_GE(written, LocalDosTime(before));
      EXPECT_LE(written, LocalDosTime(after));
    }
    // The first image is the one to test, because its serial is the time with nothing added. The
    // next one is higher by one and could exceed `after`.
    const std::uint32_t serial = VolumeSerial(Slurp(Path("clock/two.000.img")));
    EXPECT_GE(serial, static_cast<std::uint32_t>(before));
    EXPECT_LE(serial, static_cast<std::uint32_t>(after));
  }
}

TEST_F(FloppyCliTest, APieceGoesIntoAnExistingImageBesideItsFiles) {
  const std::string data = MakeFile("report.lzh", 300000);
  SaveImage(Path("a.img"), MakeImage("1440", {{"readme.txt", "hello"}}));

  const Result split = Run({"split", "report.lzh", "a.img", "--batch"});

  EXPECT_EQ(split.status, 0) << split.out << split.err;
  ExpectSound("a.img");
  EXPECT_EQ(Mcopied("a.img", "readme.txt"), "hello");
  const std::string piece = Mcopied("a.img", "report.000");
  // The whole file fits in one piece, which is the 1024-byte header followed by the data
  // unchanged. The size is asserted first so that substr below starts inside the string.
  ASSERT_EQ(piece.size(), 1024 + data.size());
  EXPECT_TRUE(piece.substr(1024) == data);

  // A name 8.3 cannot hold gets a long name and a short one with a tail.
  MakeFile("long report.lzh", 1000);
  ASSERT_EQ(Run({"split", "long report.lzh", "a.img", "--batch", "--size", "705KB"}).status, 0);
  const ToolRun mdir = RunTool(Mtools("mdir", Path("a.img")) + " ::/");
  // The short name drops the space, keeps six letters in capitals and adds ~1. The size is 2024
  // because the 1000 bytes of data follow a header of 1024.
  EXPECT_NE(mdir.output.find("LONGRE~1 000      2024 "), std::string::npos) << mdir.output;
  EXPECT_NE(mdir.output.find(" long report.000\n"), std::string::npos) << mdir.output;
  EXPECT_NE(mdir.output.find("report   000   "), std::string::npos) << mdir.output;
  ExpectSound("a.img");

  const Result info = Run({"info", "a.img"});
  EXPECT_EQ(info.status, 0) << info.err;
  // A piece inside an image is named by the image, a colon and the file's name in its directory.
  EXPECT_NE(info.out.find("piece:      a.img:report.000\nname:       report.lzh\n"),
            std::string::npos)
      << info.out;
  const Result restore = Run({"restore", "a.img", "out", "--batch"});
  EXPECT_EQ(restore.status, 0) << restore.out;
  EXPECT_TRUE(Slurp(Path("out/report.lzh")) == data);
}

struct BadImageCase {
  const char* what;
  std::function<Image()> make;
  const char* question;  // what the split says, after the request for disk 1
  const char* reason;    // part of what it says on stderr, or nothing
};

// Sixteen small files take all the sixteen entries that the root directory is made with. Almost
// all of the data area stays free, so lack of space cannot be the cause of a refusal.
Image FullRoot() {
  std::vector<ImageFile> files;
  for (int i = 0; i < 16; ++i) files.push_back({"f" + std::to_string(i) + ".txt", "x"});
  return MakeImage("-r 16 1440", files);
}

Image FatsThatDiffer() {
  Image image = MakeImage("1440", {{"old.txt", std::string(3000, 'o')}});
  // Marks cluster 100 as the end of a chain in the second FAT only. The six clusters of old.txt do
  // not reach that far, so the file itself stays readable and comparing the two copies is what
  // shows the fault.
  SetFat12Entry(image, 100, 0xFFF, 1);
  return image;
}

Image LoopingChain() {
  Image image = MakeImage("1440", {{"old.txt", std::string(3000, 'o')}});
  // The 3000 bytes fill six clusters of 512, from `first` to `first + 5`. Pointing the last back
  // to the first closes the loop: with a first cluster of 2, entry 7 leads to 2. Both FATs get the
  // same change, or the image would be refused for differing copies instead.
  const std::uint32_t first = FirstCluster(image, ShortEntryOffset(image, "OLD     TXT"));
  SetFat12Entry(image, first + 5, static_cast<std::uint16_t>(first), 0);
  SetFat12Entry(image, first + 5, static_cast<std::uint16_t>(first), 1);
  return image;
}

// Why a volume is refused, in the locale's language: a disk made elsewhere
// with a fault fsck.fat would fix first.
TEST_F(FloppyCliTest, ARefusedVolumeSaysWhyInTheLocalesLanguage) {
  MakeFile("data.bin", 800000);
  const struct {
    const char* locale;
    const char* reason;
  } speeches[] = {{"C.UTF-8", "bad.img:data.000: its FATs differ\n"},
                  {"ja_JP.UTF-8", "bad.img:data.000: FATの複製が一致しません\n"}};
  for (const auto& speech : speeches) {
    SCOPED_TRACE(speech.locale);
    UseLocale(speech.locale);
    SaveImage(Path("bad.img"), FatsThatDiffer());
    const Result split = Run({"split", "data.bin", "bad.img", "--batch"});
    EXPECT_EQ(split.status, 1);
    EXPECT_NE(split.err.find(speech.reason), std::string::npos) << split.err;
  }
}

// Replaces the first {piece} in the line, 7 being the length of that mark. The mark has to be
// there: with npos as the position, replace throws.
std::string WithPiece(std::string line, const std::string& piece) {
  return line.replace(line.find("{piece}"), 7, piece);
}

struct UnwritableCase {
  const char* what;
  std::function<Image()> make;
  bool readOnly;  // a read-only loop device as root, else a file without write permission
  const char* english;
  const char* japanese;
};

// Why a disk cannot take the piece, said by the medium or the FAT writer, in
// each language; {piece} is where the piece would have gone.
TEST_F(FloppyCliTest, ADiskThatCannotTakeThePieceSaysWhyInTheLocalesLanguage) {
  const UnwritableCase cases[] = {
      {"larger than any floppy",
       [] {
         Image image = MakeImage("1440", {});
         // The volume at the start stays valid and only the file grows, to 5242880 bytes, so the
         // size is the one thing wrong with it.
         image.resize(5 * 1024 * 1024);
         return image;
       },
       false, "vellisk: {piece}: larger than any floppy disk\n",
       "vellisk: {piece}: どのフロッピーディスクよりも大きいです\n"},
      {"empty", [] { return Image(); }, false, "vellisk: {piece}: no disk, or an empty one\n",
       "vellisk: {piece}: ﾃﾞｨｽｸがないか、空です\n"},
      {"a full root directory", FullRoot, false,
       "[Error] Cannot create {piece} (the root directory is full)\n",
       "[ｴﾗｰ] ﾌｧｲﾙ {piece} を作成できません (ルートディレクトリがいっぱいです)\n"},
      // Last: without a loop device as root, the test is skipped here.
      {"read-only", [] { return MakeImage("1440", {}); }, true,
       "[Error] Cannot create {piece} (the disk is write-protected, or the file read-only)\n",
       "[ｴﾗｰ] ﾌｧｲﾙ {piece} を作成できません (ﾃﾞｨｽｸが書き込み禁止か、ﾌｧｲﾙが読み込み専用です)\n"},
  };
  MakeFile("data.bin", 800000);
  for (const UnwritableCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The Windows program is given no loop device, nor a file that only Unix
    // permissions keep from it.
    if (c.readOnly && Shown("/") != "/") continue;
    for (const bool japanese : {false, true}) {
      UseLocale(japanese ? "ja_JP.UTF-8" : "C.UTF-8");
      // The pass before may have left the file without write permission, and it could then not be
      // written anew. Removing it needs rights on the folder alone.
      fs::remove(Path("disk.img"));
      SaveImage(Path("disk.img"), c.make());
      std::optional<LoopDevice> drive;
      std::string target = "disk.img";
      // File permissions do not hold root back, so root needs a device that is itself read-only.
      // Other users cannot set up a loop device and get the read-only file instead.
      if (c.readOnly && geteuid() == 0) {
        drive.emplace(Path("disk.img"), true);
        SKIP_WITHOUT_LOOP(*drive);
        target = drive->Path();
      } else if (c.readOnly) {
        fs::permissions(Path("disk.img"), fs::perms::owner_read);
      }

      const Result split = Run({"split", "data.bin", target, "--batch"});

      EXPECT_EQ(split.status, 1);
      // The message names the place as the command line gave it, which is the device's path in the
      // loop device case and disk.img otherwise.
      const std::string said = WithPiece(japanese ? c.japanese : c.english, target + ":data.000");
      EXPECT_NE(split.err.find(said), std::string::npos) << split.err;
    }
  }
}

// A restore onto a folder that fills up says so in each language.
TEST_F(FloppyCliTest, AFullFolderSaysSoInTheLocalesLanguage) {
  const SmallDisk small(100);
  VELLISK_REQUIRE_SMALL_DISK(small);
  SaveImage(Path("set.img"), MakeImage("1440", {}));
  MakeFile("data.bin", 800000);
  ASSERT_EQ(Run({"split", "data.bin", "set.img", "--batch"}).status, 0);
  // A restore writes under the name with .part added, and that is the name the error has to show.
  // Shown turns the separator into the one the program prints.
  const std::string part = small.Path() + Shown("/") + "data.bin.part";
  const struct {
    const char* locale;
    std::string said;
  } speeches[] = {
      {"C.UTF-8", "[Error] Cannot write " + part + " (the disk is full)\n"},
      {"ja_JP.UTF-8", "[ｴﾗｰ] ﾌｧｲﾙ " + part + " に書き込めません (ﾃﾞｨｽｸがいっぱいです)\n"},
  };
  for (const auto& speech : speeches) {
    SCOPED_TRACE(speech.locale);
    UseLocale(speech.locale);
    // What the first language's run left behind would take up space in the second. Removing a file
    // that does not exist is no error.
    fs::remove(fs::path(small.Path()) / "data.bin.part");

    const Result restore = Run({"restore", "set.img", small.Path(), "--batch"});

    EXPECT_EQ(restore.status, 1);
    EXPECT_NE(restore.out.find(speech.said), std::string::npos) << restore.out << restore.err;
  }
}

// Nothing is written into any of these: the image keeps every byte.
TEST_F(FloppyCliTest, ImagesThatCannotTakeThePieceAreLeftAsTheyAre) {
  SpeakJapanese();
  // What --batch prints when a disk is refused: the warning, the question whether to go on, and
  // the answer n that the program gives by itself.
  constexpr char kNotReady[] = "[警告] 出力先エラー\n処理を継続しますか？ (y/n) n\n";
  const BadImageCase cases[] = {
      {"too small for the piece", [] { return MakeImage("720", {}); },
       "[警告] 空容量不足(空=730112Byte)\n処理を継続しますか？ (y/n) n\n", nullptr},
      {"holding the piece already",
       [] {
         return MakeImage("1440", {{"data.000", "older"}});
       },
       "[警告] 指定したﾌｧｲﾙが存在する\n処理を継続しますか？ (y/n) n\n", nullptr},
      {"a full root directory", FullRoot, "", "ルートディレクトリがいっぱいです"},
      {"two FATs that differ", FatsThatDiffer, kNotReady,
       "bad.img:data.000: FATの複製が一致しません"},
      {"a looping chain", LoopingChain, kNotReady, ""},
      {"no FAT volume", [] { return Image(1474560, 0); }, kNotReady, ""},
      {"the size of no floppy",
       [] {
         Image image = MakeImage("1440", {});
         image.resize(5 * 1024 * 1024);
         return image;
       },
       kNotReady, "どのフロッピーディスクよりも大きいです"},
  };
  // With its header the piece is 801024 bytes. It fits on a 1.44M disk but not into the 730112
  // bytes that are free on the blank 720K one.
  MakeFile("data.bin", 800000);
  for (const BadImageCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Image before = c.make();
    SaveImage(Path("bad.img"), before);

    const Result split = Run({"split", "data.bin", "bad.img", "--batch"});

    EXPECT_EQ(split.status, 1);
    const std::string asked =
        "[確認] 1枚のフロッピーディスクが必要です。\n"
        "[確認] 1枚目のフロッピーをセットして下さい (y/n) y\n";
    // Where no question is expected, the disk itself was accepted and creating the file is what
    // failed. Standard output then ends with the request for the disk, and the error appears on
    // stderr.
    if (std::string(c.question).empty()) {
      EXPECT_EQ(split.out, asked);
      EXPECT_NE(split.err.find("[ｴﾗｰ] ﾌｧｲﾙ bad.img:data.000 を作成できません"), std::string::npos)
          << split.err;
    } else {
      EXPECT_EQ(split.out, asked + c.question) << split.err;
    }
    if (c.reason) {
      EXPECT_NE(split.err.find(c.reason), std::string::npos) << split.err;
    }
    EXPECT_TRUE(AsImage(Slurp(Path("bad.img"))) == before);
  }
}

// Disks another tool left odd: fsck.fat calls them damaged, and a piece put
// there would land in a folder's cluster or take a stranger's long name.
TEST_F(FloppyCliTest, DisksThatWouldFoolTheWriterAreRefused) {
  SpeakJapanese();
  const struct {
    const char* what;
    Image image;
    const char* reason;
  } cases[] = {
      {"a folder posing as \".\" with its cluster free", FolderPosingAsDot(),
       "ディレクトリエントリの8.3形式の名前にDOSが許さないバイトがあります"},
      {"a long name left before a free slot", LongNameBeforeAFreeSlot("MEMO    000"),
       "長い名前のエントリにﾌｧｲﾙが続いていません"},
  };
  MakeFile("memo.bin", 5000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SaveImage(Path("disk.img"), c.image);
    // Confirms that the prepared disk really is damaged in the eyes of an independent tool. With
    // -n fsck.fat changes nothing, so the split still meets the disk as it was made.
    const ToolRun fsck = RunTool("fsck.fat -n " + ShellQuoted(Path("disk.img").string()));
    EXPECT_NE(fsck.status, 0) << fsck.output;

    const Result split = Run({"split", "memo.bin", "disk.img", "--batch", "--size", "705KB"});

    EXPECT_EQ(split.status, 1) << split.out;
    EXPECT_NE(split.out.find("[警告] 出力先エラー"), std::string::npos) << split.out;
    EXPECT_NE(split.err.find(c.reason), std::string::npos) << split.err;
    EXPECT_TRUE(AsImage(Slurp(Path("disk.img"))) == c.image);
  }

  // The same disk, sound: a folder and long names of its own beside the piece.
  Image sound = WithFolder();
  SaveImage(Path("disk.img"), sound);
  MakeFile("a long file name.txt", 10);
  // The long name is written by mcopy, so the disk holds valid long-name entries from another
  // tool. This guards against a writer that refuses the faulty disks above simply by refusing all
  // folders or long names.
  ASSERT_EQ(RunTool(Mtools("mcopy", Path("disk.img")) + " " +
                    ShellQuoted(Path("a long file name.txt").string()) + " ::/SUB/")
                .status,
            0);
  const Result split = Run({"split", "memo.bin", "disk.img", "--batch", "--size", "705KB"});
  EXPECT_EQ(split.status, 0) << split.out << split.err;
  ExpectSound("disk.img");
  EXPECT_EQ(Mcopied("disk.img", "memo.000").size(), 1024u + 5000u);
  const ToolRun mdir = RunTool(Mtools("mdir", Path("disk.img")) + " ::/SUB");
  EXPECT_NE(mdir.output.find("a long file name.txt"), std::string::npos) << mdir.output;
}

// Containers are told apart by what they hold, whatever their names.
TEST_F(FloppyCliTest, RestoresFromFdiDimAndD88Files) {
  // The set needs two disks at 1024KB each, so every container has to deliver both pieces.
  const std::string data = MakeFile("set.lzh", 1500000);
  fs::create_directories(Path("images"));
  ASSERT_EQ(Run({"split", "set.lzh", "--images", "images", "--disk", "1.25M"}).status, 0);
  const Image first = AsImage(Slurp(Path("images/set.000.hdm")));
  const Image second = AsImage(Slurp(Path("images/set.001.hdm")));
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, Image>> files;
  };
  const Case cases[] = {
      {"FDI", {{"a.dat", AsFdi(first)}, {"b.dat", AsFdi(second)}}},
      {"DIM", {{"a.dat", AsDim(first, 0)}, {"b.dat", AsDim(second, 0)}}},
      {"one D88 of two disks", {{"both.d88", AsD88({second, first})}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"restore"};
    for (const auto& [name, bytes] : c.files) {
      SaveImage(Path(name), bytes);
      args.push_back(name);
    }
    fs::remove_all(Path("out"));
    fs::create_directories(Path("out"));
    args.insert(args.end(), {"out", "--batch"});

    const Result restore = Run(args);

    EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
    EXPECT_TRUE(Slurp(Path("out/set.lzh")) == data);
    // Takes the sources alone, without the leading "restore" and the last two arguments, so that
    // check reads the same files as the restore.
    const std::vector<std::string> check(args.begin() + 1, args.end() - 2);
    std::vector<std::string> checkArgs = {"check"};
    checkArgs.insert(checkArgs.end(), check.begin(), check.end());
    const Result checked = Run(checkArgs);
    EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
  }
  // Uses the file that the last case of the loop left behind. The disks of a D88 file are numbered
  // from 1 after a # sign.
  const Result both = Run({"check", "both.d88"});
  EXPECT_NE(both.out.find("set.001  present  both.d88#1\n"), std::string::npos) << both.out;
  EXPECT_NE(both.out.find("set.000  present  both.d88#2\n"), std::string::npos) << both.out;
}

TEST_F(FloppyCliTest, EveryFormatCutShortSaysWhatIsLost) {
  SpeakJapanese();
  MakeFile("set.lzh", 1000000);
  fs::create_directories(Path("images"));
  ASSERT_EQ(Run({"split", "set.lzh", "--images", "images", "--disk", "1.25M"}).status, 0);
  const Image raw = AsImage(Slurp(Path("images/set.000.hdm")));
  struct Case {
    const char* what;
    Image file;
    std::size_t keep;
    const char* said;      // on stderr when the file opens to no disk, else nothing
    const char* why = "";  // what the reason for a piece cut short names
  };
  // The single piece is 1001024 bytes long, so a cut at 630784 bytes falls inside it, past the
  // boot sector and the directory. The FDI and DIM cases add their header lengths of 4096 and 256
  // to cut at the same place on the disk.
  const std::size_t half = raw.size() / 2;
  const Case cases[] = {
      {"raw in its boot sector", raw, 100, "too short to hold a boot sector"},
      {"raw in its data", raw, half, nullptr},
      {"FDI in its header", AsFdi(raw), 1000, "the FDI file ends inside its header"},
      {"FDI in its data", AsFdi(raw), 4096 + half, nullptr, "the FDI file ends before the disk"},
      {"DIM in its header", AsDim(raw, 0), 200, "the DIM file ends inside its header"},
      {"DIM in its data", AsDim(raw, 0), 256 + half, nullptr, "the DIM file ends before the disk"},
      {"D88 in its header", AsD88({raw}), 0x100, "the D88 file ends inside its header"},
      // Its tracks are stored from the last: the boot sector goes first.
      {"D88 in its data", AsD88({raw}), AsD88({raw}).size() / 2,
       "no FAT boot sector (bytes per sector) (the D88 file ends before the disk does)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveImage(Path("cut.dat"), Image(c.file.begin(), c.file.begin() + c.keep));

    // The two commands run in different languages: the texts expected of check below are English,
    // and the one expected of restore is Japanese.
    UseLocale("C.UTF-8");
    const Result check = Run({"check", "cut.dat"});
    SpeakJapanese();
    const Result restore = Run({"restore", "cut.dat", "out", "--batch"});

    EXPECT_EQ(check.status, 1);
    EXPECT_NE(restore.status, 0);
    // A file that opens to no disk gives one error line and nothing to list. One whose directory
    // can still be read has its piece reported as unreadable, by check and by restore alike.
    if (c.said) {
      EXPECT_EQ(check.err, "vellisk: cut.dat: not a floppy image this program can read: " +
                               std::string(c.said) + "\n");
    } else {
      EXPECT_NE(check.out.find("set.000  unreadable  cut.dat  (cannot be read after"),
                std::string::npos)
          << check.out;
      EXPECT_NE(restore.out.find("[ｴﾗｰ] ﾌｧｲﾙ cut.dat:set.000 を読み込めません"), std::string::npos)
          << restore.out;
      EXPECT_NE(check.out.find(c.why), std::string::npos) << check.out;
    }
    // A restore from a cut image may not leave a file of full length under the final name, where
    // it would pass for complete. The removal below keeps one case from affecting the next.
    EXPECT_FALSE(fs::exists(Path("out/set.lzh")) && Slurp(Path("out/set.lzh")).size() == 1000000);
    fs::remove(Path("out/set.lzh"));
  }
}

// Why a cut image loses a piece, or holds no disk, in each language: the
// reason the chain gives, and the container's own damage beside it.
TEST_F(FloppyCliTest, ACutImageSaysWhyInTheLocalesLanguage) {
  MakeFile("set.lzh", 1000000);
  fs::create_directories(Path("images"));
  ASSERT_EQ(Run({"split", "set.lzh", "--images", "images", "--disk", "1.25M"}).status, 0);
  const Image raw = AsImage(Slurp(Path("images/set.000.hdm")));
  const std::size_t half = raw.size() / 2;
  const struct {
    const char* what;
    Image file;
    std::size_t keep;
    const char* english;
    const char* japanese;
  } cases[] = {
      {"raw in its data", raw, half, "the image ends inside it)\n",
       "イメージがﾌｧｲﾙの途中で終わっています)\n"},
      {"FDI in its data", AsFdi(raw), 4096 + half,
       "the image ends inside it (the FDI file ends before the disk does))\n",
       "イメージがﾌｧｲﾙの途中で終わっています (FDIﾌｧｲﾙがﾃﾞｨｽｸの途中で終わっています))\n"},
      {"D88 in its data", AsD88({raw}), AsD88({raw}).size() / 2,
       "no FAT boot sector (bytes per sector) (the D88 file ends before the disk does)\n",
       "FATのブートセクタではありません (セクタあたりのバイト数) "
       "(D88ﾌｧｲﾙがﾃﾞｨｽｸの途中で終わっています)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SaveImage(Path("cut.dat"), Image(c.file.begin(), c.file.begin() + c.keep));
    for (const bool japanese : {false, true}) {
      UseLocale(japanese ? "ja_JP.UTF-8" : "C.UTF-8");

      const Result check = Run({"check", "cut.dat"});

      EXPECT_EQ(check.status, 1);
      // The two streams are searched together, because a piece cut short is reported on standard
      // output and a file that holds no readable disk on stderr.
      EXPECT_NE((check.out + check.err).find(japanese ? c.japanese : c.english), std::string::npos)
          << check.out << check.err;
    }
  }
}

}  // namespace
}  // namespace vellisk::test
