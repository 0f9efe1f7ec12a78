// Image files and block devices opened for writing and reading: what is no
// floppy of ours is refused with the problem a front end asks about, before
// anything is written. Block devices are loop devices, which need root.
#include "formats/fat/floppy_medium.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/fat/disk_format.h"
#include "formats/fat/fat_writer.h"
#include "tests/fat/support/fat_images.h"
#include "tests/fat/support/loop_device.h"
#include "tests/support/shell_quoted.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

using fat::MediumProblem;

Image Blank1440() {
  // The volume is formatted in memory, without outside tools, so a test can alter the bytes before
  // it saves them. 1474560 bytes are 2880 sectors of 512.
  fat::MemoryDevice device(Image(1474560));
  fat::FormatVolume(device, fat::DiskKind::Floppy1440, 7);
  return device.Bytes();
}

// A regular file's bytes; nothing for anything else.
Image ReadBack(const std::string& path) {
  // A folder and /dev/null come back empty here without being opened, so the refusal test can read
  // every path the same way before and after.
  if (!std::filesystem::is_regular_file(path)) return {};
  std::ifstream in(path, std::ios::binary);
  return Image(std::istreambuf_iterator<char>(in), {});
}

// The device must already hold a volume. Create, Write and Finish run in that order, and an error
// thrown by one of them is not caught here but fails the calling test.
void AddPiece(fat::SectorDevice& device, const std::string& name, const std::string& bytes) {
  fat::VolumeWriter writer(device, fat::AsciiEncoder);
  writer.Create(name, 0);
  writer.Write(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  writer.Finish();
}

// With -n fsck.fat only checks and never repairs, so damage shows as a status other than zero
// instead of being mended. RunTool gives -1 where the command could not be started, which fails
// here too.
void ExpectSound(const std::string& imagePath) {
  const ToolRun fsck = RunTool("fsck.fat -n " + ShellQuoted(imagePath));
  EXPECT_EQ(fsck.status, 0) << fsck.output;
}

struct FileCase {
  const char* what;
  // Called only once the case has its scratch folder. The path it returns may lie outside that
  // folder or name nothing at all.
  std::function<std::string(const TempFolder&)> make;  // returns the path
  MediumProblem problem;
};

TEST(FloppyMedium, FilesThatAreNoFloppyOfOursAreRefused) {
  // Some of the cases below hold this lambda by reference, so it has to be declared before them
  // and outlive them.
  const auto file = [](const TempFolder& scratch, const Image& bytes) {
    SaveImage(scratch / "file", bytes);
    return scratch / "file";
  };
  const std::vector<FileCase> cases = {
      {"nothing there", [](const TempFolder& s) { return s / "none.img"; }, MediumProblem::Missing},
      {"a folder", [](const TempFolder& s) { return s.MakeFolder("folder"); },
       MediumProblem::OtherKind},
      {"a character device", [](const TempFolder&) { return std::string("/dev/null"); },
       MediumProblem::OtherKind},
      {"an empty file", [&](const TempFolder& s) { return file(s, {}); }, MediumProblem::NotReady},
      {"a file larger than a floppy",
       [&](const TempFolder& s) {
         Image big = Blank1440();
         // The valid volume stays at the front and zeros follow it up to 5242880 bytes, so the
         // size alone is the reason for the refusal.
         big.resize(5 * 1024 * 1024);
         return file(s, big);
       },
       MediumProblem::NotAFloppy},
      {"a file of text", [&](const TempFolder& s) { return file(s, Image(1474560, 'x')); },
       MediumProblem::NoFatVolume},
      {"a file shorter than a boot sector",
       [&](const TempFolder& s) { return file(s, Image(100)); }, MediumProblem::NoFatVolume},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder for each case keeps the name "file" from meeting what an earlier case left.
    const TempFolder scratch;
    const std::string path = c.make(scratch);
    // Read before the open, because the last check of the loop compares the file with this copy to
    // show that a refusal wrote nothing.
    const Image before = ReadBack(path);
    const fat::OpenedMedium opened = fat::OpenMediumForWriting(path);
    EXPECT_EQ(opened.problem, c.problem) << opened.reason;
    // A refused medium carries no device, so a caller must look at the problem before it uses the
    // pointer.
    EXPECT_EQ(opened.device, nullptr);
    EXPECT_FALSE(opened.reason.empty());
    EXPECT_TRUE(ReadBack(path) == before);
  }
}

TEST(FloppyMedium, AnImageFileIsWrittenInPlace) {
  const TempFolder scratch;
  SaveImage(scratch / "disk.img", Blank1440());
  {
    // The inner block ends the life of the medium, and with it the writing, before fsck.fat reads
    // the file.
    const fat::OpenedMedium opened = fat::OpenMediumForWriting(scratch / "disk.img");
    ASSERT_EQ(opened.problem, MediumProblem::None) << opened.reason;
    EXPECT_FALSE(opened.blockDevice);
    // A second writer at the same time is kept out by the lock.
    EXPECT_EQ(fat::OpenMediumForWriting(scratch / "disk.img").problem, MediumProblem::InUse);
    AddPiece(*opened.device, "piece.000", "in place");
  }
  ExpectSound(scratch / "disk.img");
}

TEST(FloppyMedium, ANewImageFileNeverReplacesAnExistingOne) {
  const TempFolder scratch;
  // Ten bytes of 'k' are no floppy image, so the refusal has to come from the name being taken,
  // whatever the file holds. Reading them back shows that the file was not cut short either.
  SaveImage(scratch / "taken.img", Image(10, 'k'));
  const fat::OpenedMedium refused = fat::CreateImageFile(scratch / "taken.img", 1474560);
  EXPECT_EQ(refused.problem, MediumProblem::AlreadyExists);
  EXPECT_TRUE(ReadBack(scratch / "taken.img") == Image(10, 'k'));

  const fat::OpenedMedium created = fat::CreateImageFile(scratch / "new.img", 737280);
  ASSERT_EQ(created.problem, MediumProblem::None) << created.reason;
  // The new file needs a volume before AddPiece can put a file into it. 737280 bytes are 1440
  // sectors of 512, the size that goes with Floppy720.
  fat::FormatVolume(*created.device, fat::DiskKind::Floppy720, 1);
  AddPiece(*created.device, "photo.000", "new disk");
  // Formatting and adding a file must stay inside the size asked for at creation, neither growing
  // nor shrinking the image.
  EXPECT_EQ(ReadBack(scratch / "new.img").size(), 737280u);
  ExpectSound(scratch / "new.img");
}

TEST(FloppyMediumOnLoopDevices, AFloppyDeviceIsWrittenExclusivelyAndFlushed) {
  const TempFolder scratch;
  SaveImage(scratch / "disk.img", Blank1440());
  {
    // Declared first in the block and so destroyed last: the reader and the writers are closed
    // before the loop device goes, and only then is the image file behind it checked.
    const LoopDevice loop(scratch / "disk.img");
    SKIP_WITHOUT_LOOP(loop);
    const fat::OpenedMedium opened = fat::OpenMediumForWriting(loop.Path());
    ASSERT_EQ(opened.problem, MediumProblem::None) << opened.reason;
    EXPECT_TRUE(opened.blockDevice);
    EXPECT_TRUE(fat::IsBlockDevice(loop.Path()));
    const fat::OpenedMedium second = fat::OpenMediumForWriting(loop.Path());
    EXPECT_EQ(second.problem, MediumProblem::InUse) << second.reason;
    // 40000 bytes fill 78 sectors of 512 and 64 bytes of another, so the file has to be read back
    // by its size and not by whole sectors.
    AddPiece(*opened.device, "piece.001", std::string(40000, 'd'));

    // Opened while the writer is still open: its lock keeps out a second writer but not a reader.
    const fat::OpenedMedium reader = fat::OpenMediumForReading(loop.Path());
    ASSERT_EQ(reader.problem, MediumProblem::None) << reader.reason;
    EXPECT_EQ(reader.device->Size(), 1474560u);
  }
  ExpectSound(scratch / "disk.img");
  // mcopy reads the file from the image file itself, not through the device, so the bytes must
  // have reached the file behind it.
  const ToolRun copy = RunTool(Mtools("mcopy -n", scratch / "disk.img") + " ::/piece.001 " +
                               ShellQuoted(scratch / "out"));
  ASSERT_EQ(copy.status, 0) << copy.output;
  EXPECT_TRUE(ReadBack(scratch / "out") == Image(40000, 'd'));
}

TEST(FloppyMediumOnLoopDevices, DevicesThatCannotTakeAPieceAreRefusedUntouched) {
  struct DeviceCase {
    const char* what;
    Image backing;
    bool readOnly;
    MediumProblem problem;
  };
  Image big = Blank1440();
  // As with the image file, a sound volume at the front leaves only the size to object to.
  big.resize(5 * 1024 * 1024);
  const DeviceCase cases[] = {
      {"a write-protected disk", Blank1440(), true, MediumProblem::ReadOnly},
      {"a disk with no FAT volume", Image(1474560, 0xF6), false, MediumProblem::NoFatVolume},
      {"a device larger than a floppy", big, false, MediumProblem::NotAFloppy},
  };
  for (const DeviceCase& c : cases) {
    SCOPED_TRACE(c.what);
    const TempFolder scratch;
    SaveImage(scratch / "disk.img", c.backing);
    // The write-protected case holds the same blank volume that the test above writes to, so only
    // this flag makes the difference.
    const LoopDevice loop(scratch / "disk.img", c.readOnly);
    SKIP_WITHOUT_LOOP(loop);
    const fat::OpenedMedium opened = fat::OpenMediumForWriting(loop.Path());
    EXPECT_EQ(opened.problem, c.problem) << opened.reason;
    EXPECT_EQ(opened.device, nullptr);
    // The image file is read directly, past the loop device, and must equal the bytes it was saved
    // with.
    EXPECT_TRUE(ReadBack(scratch / "disk.img") == c.backing);
  }
}

// An unattached loop device has a size of zero, as a drive with no disk.
TEST(FloppyMediumOnLoopDevices, ADriveWithNoDiskIsNotReady) {
  if (geteuid() != 0) GTEST_SKIP() << "loop devices need root";
  const ToolRun free = RunTool("losetup -f");
  if (free.status != 0) GTEST_SKIP() << "no free loop device: " << free.output;
  // losetup ends the path with a newline, which would otherwise become part of the device name.
  const std::string path = free.output.substr(0, free.output.find('\n'));

  // Nothing is attached to the device, so reading and writing have to give the same answer.
  EXPECT_EQ(fat::OpenMediumForWriting(path).problem, MediumProblem::NotReady);
  EXPECT_EQ(fat::OpenMediumForReading(path).problem, MediumProblem::NotReady);
}

}  // namespace
}  // namespace vellisk::test
