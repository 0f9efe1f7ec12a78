// `vellisk` with floppy drives, whose stand-ins are loop devices over image
// files (root only; skipped with the reason otherwise). The drive is opened
// again for every disk, exclusively, and nothing is written to one that is
// in use, write-protected, no floppy, or holds no FAT volume.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstring>

#include "core/sources/device_source.h"
#include "tests/cli/cli_fixture.h"
#include "tests/fat/support/fat_images.h"
#include "tests/fat/support/loop_device.h"

namespace vellisk::test {
namespace {

Image AsImage(const std::string& text) {
  return Image(text.begin(), text.end());
}

// Puts another disk in the drive: its bytes written through the device.
void ChangeDisk(const std::string& device, const Image& disk) {
  const int fd = open(device.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(write(fd, disk.data(), disk.size()), static_cast<ssize_t>(disk.size()));
  fsync(fd);
  close(fd);
}

std::string ReadAll(PieceReader& reader) {
  std::string bytes(4096, '\0');
  std::string all;
  for (std::int32_t read; (read = reader.Read(bytes.data(), 4096)) > 0;) all.append(bytes, 0, read);
  return all;
}

constexpr char kAsked[] =
    "[確認] 1枚のフロッピーディスクが必要です。\n"
    "[確認] 1枚目のフロッピーをセットして下さい (y/n) y\n";
constexpr char kNotReady[] = "[警告] 出力先エラー\n処理を継続しますか？ (y/n) n\n";

// Both pieces fit one disk: the drive is asked for twice, opened and
// closed twice, and read again for the second piece of the restore.
TEST_F(CliTest, SplitOntoADriveAndRestoreFromIt) {
  SpeakJapanese();
  const std::string data = MakeFile("photo.jpg", 1000000);
  SaveImage(Path("disk.img"), MakeImage("1440", {}));
  {
    const LoopDevice drive(Path("disk.img"));
    SKIP_WITHOUT_LOOP(drive);
    const Result split = Run({"split", "photo.jpg", drive.Path(), "--batch", "--size", "705KB"});
    EXPECT_EQ(split.status, 0) << split.out << split.err;
    EXPECT_EQ(split.out,
              "[確認] 2枚のフロッピーディスクが必要です。\n"
              "[確認] 1枚目のフロッピーをセットして下さい (y/n) y\n"
              "[確認] 2枚目のフロッピーをセットして下さい (y/n) y\n"
              "[確認] 処理が終了しました\n");
    const Result restore = Run({"restore", drive.Path(), "out", "--batch"});
    EXPECT_EQ(restore.status, 0) << restore.out << restore.err;
    EXPECT_EQ(restore.out,
              "[確認] 1枚目のフロッピーをセットして下さい (y/n) y\n"
              "[確認] 2枚目のフロッピーをセットして下さい (y/n) y\n"
              "[確認] 処理が終了しました\n");
    EXPECT_TRUE(Slurp(Path("out/photo.jpg")) == data);
    const Result info = Run({"info", drive.Path()});
    EXPECT_NE(info.out.find("サイズ:       1000000\n"), std::string::npos) << info.out << info.err;
  }
  ExpectSound("disk.img");
}

// The restore reads the drive again after each request for a disk.
TEST(DeviceSource, ReadsTheDiskNowInTheDrive) {
  const TempFolder scratch;
  const Image first = MakeImage("1440", {{"set.000", "first disk"}});
  const Image second = MakeImage("1440", {{"set.001", "second disk"}});
  SaveImage(scratch / "drive.img", first);
  const LoopDevice drive(scratch / "drive.img");
  SKIP_WITHOUT_LOOP(drive);
  DeviceSource source(drive.Path(), "CP932");

  ASSERT_EQ(source.ListPieces().size(), 1u);
  EXPECT_EQ(source.ListPieces()[0].place, drive.Path() + ":set.000");
  EXPECT_FALSE(source.FindPiece("set.001"));
  const auto firstReader = source.Open(source.ListPieces()[0], {});
  ChangeDisk(drive.Path(), second);
  const auto found = source.FindPiece("SET.001");
  ASSERT_TRUE(found);
  const auto reader = source.Open(*found, {});
  ASSERT_TRUE(reader);
  EXPECT_EQ(ReadAll(*reader), "second disk");
  EXPECT_FALSE(source.FindPiece("set.000"));
  // A reader opened before the disk changed still reads the disk it was
  // opened on.
  ASSERT_TRUE(firstReader);
  EXPECT_EQ(ReadAll(*firstReader), "first disk");
}

// The system's reasons come in the locale's language too: the one for a busy
// drive, as the C library words it in Japanese; the others are the program's.
std::string InJapanese(const std::string& reason) {
  if (reason != "Device or resource busy") return reason;
  const locale_t japanese = newlocale(LC_ALL_MASK, "ja_JP.UTF-8", nullptr);
  if (japanese == nullptr) return reason;
  std::string text = strerror_l(EBUSY, japanese);
  freelocale(japanese);
  return text;
}

struct DriveCase {
  const char* what;
  Image backing;
  bool readOnly;
  bool holdOpen;        // another program has the drive open exclusively
  const char* asked;    // after the request for disk 1; nothing: cannot create
  const char* because;  // on stderr
};

TEST_F(CliTest, DrivesThatCannotTakeThePieceAreLeftAsTheyAre) {
  SpeakJapanese();
  const Image blank = MakeImage("1440", {});
  Image big = blank;
  big.resize(5 * 1024 * 1024);
  const DriveCase cases[] = {
      {"a drive in use", blank, false, true, kNotReady, "Device or resource busy"},
      {"a write-protected disk", blank, true, false, nullptr, "書き込み禁止"},
      {"a disk with no FAT volume", Image(1474560, 0xF6), false, false, kNotReady, "FAT"},
      {"a device of another size", big, false, false, kNotReady,
       "どのフロッピーディスクよりも大きいです"},
  };
  MakeFile("data.bin", 100000);
  for (const DriveCase& c : cases) {
    SCOPED_TRACE(c.what);
    SaveImage(Path("disk.img"), c.backing);
    {
      const LoopDevice drive(Path("disk.img"), c.readOnly);
      SKIP_WITHOUT_LOOP(drive);
      const int held = c.holdOpen ? open(drive.Path().c_str(), O_RDONLY | O_EXCL | O_CLOEXEC) : -1;
      ASSERT_TRUE(!c.holdOpen || held >= 0);

      const Result split = Run({"split", "data.bin", drive.Path(), "--batch"});

      if (held >= 0) close(held);
      EXPECT_EQ(split.status, 1);
      EXPECT_EQ(split.out, std::string(kAsked) + (c.asked ? c.asked : ""));
      if (!c.asked) {
        EXPECT_NE(split.err.find("を作成できません"), std::string::npos) << split.err;
      }
      EXPECT_NE(split.err.find(InJapanese(c.because)), std::string::npos) << split.err;
    }
    EXPECT_TRUE(AsImage(Slurp(Path("disk.img"))) == c.backing);
  }
}

// An unattached loop device has a size of zero, as a drive with no disk.
TEST_F(CliTest, ADriveWithNoDiskIsAskedAboutAsNotReady) {
  SpeakJapanese();
  if (geteuid() != 0) GTEST_SKIP() << "loop devices need root";
  const ToolRun free = RunTool("losetup -f");
  if (free.status != 0) GTEST_SKIP() << "no free loop device: " << free.output;
  const std::string drive = free.output.substr(0, free.output.find('\n'));
  MakeFile("data.bin", 100000);

  const Result split = Run({"split", "data.bin", drive, "--batch"});
  EXPECT_EQ(split.status, 1);
  EXPECT_EQ(split.out, std::string(kAsked) + kNotReady);

  const Result restore = Run({"restore", drive, "out", "--batch"});
  EXPECT_EQ(restore.status, 1);
  EXPECT_EQ(restore.out,
            "[確認] 1枚目のフロッピーをセットして下さい (y/n) y\n"
            "[警告] 復元元が存在しない\n");
}

}  // namespace
}  // namespace vellisk::test
