// The check before a write: a volume that fsck.fat finds damaged is refused
// with the reason, and nothing is written to it; sound volumes of every
// floppy layout are accepted, folders and FAT16 included.
#include "formats/fat/volume_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "formats/fat/fat_writer.h"
#include "tests/fat/support/fat_images.h"
#include "tests/fat/support/fooling_images.h"
#include "tests/fat/support/recording_device.h"
#include "tests/support/shell_quoted.h"
#include "tests/support/temp_folder.h"

namespace vellisk::test {
namespace {

constexpr std::size_t kFileBytes = 4 * 512 + 100;  // five clusters of 1.44 MB

// A.000 (one cluster), B.001 (five), a file of a long name, and a folder SUB
// holding a file of an 8.3 name and one of a long name.
Image Sample(const std::string& mkfsArgs = "1440") {
  const Image made = MakeImage(mkfsArgs, {{"A.000", "first"},
                                          {"B.001", std::string(kFileBytes, 'b')},
                                          {"a name of some length.txt", "long"}});
  const TempFolder scratch;
  const std::string path = scratch / "disk.img";
  SaveImage(path, made);
  std::ofstream(scratch / "inner.txt") << "inside";
  std::ofstream(scratch / "an inner long name.txt") << "inside too";
  const ToolRun mmd = RunTool(Mtools("mmd", path) + " ::/SUB");
  // SUB must exist before this runs. inner.txt is named first so that it becomes the folder's
  // third entry, which InSub and the shared-cluster case count on.
  const ToolRun copy = RunTool(Mtools("mcopy", path) + " " + ShellQuoted(scratch / "inner.txt") +
                               " " + ShellQuoted(scratch / "an inner long name.txt") + " ::/SUB/");
  EXPECT_EQ(mmd.status + copy.status, 0) << mmd.output << copy.output;
  std::ifstream in(path, std::ios::binary);
  return Image(std::istreambuf_iterator<char>(in), {});
}

// Keeps the two FAT copies equal, so that a broken chain is refused for the chain and not because
// the FATs differ.
void SetInBothFats(Image& image, std::uint32_t cluster, std::uint16_t value) {
  for (const std::size_t copy : {0, 1}) SetFat12Entry(image, cluster, value, copy);
}

struct Damage {
  const char* what;
  std::function<void(Image&, std::size_t a, std::size_t b)> apply;  // a, b: entry offsets
  // A part of the error's text, enough to show that the volume was refused for this damage and not
  // for another.
  const char* reason;
  bool fsckAgrees = true;  // false: not damage, only what the check will not guess at
};

// Building the writer runs the check, so no Create or Write is needed to provoke the refusal.
// Every case starts from a fresh sample and must give the expected reason, no logged write and,
// unless fsckAgrees is false, a complaint from fsck.fat.
TEST(VolumeCheck, ADamagedVolumeIsRefusedAndNothingIsWritten) {
  const auto first = [](const Image& image, std::size_t entry) {
    return FirstCluster(image, entry);
  };
  // B.001 has 2148 bytes in five clusters of 512, so ending its chain at the third leaves 1536
  // bytes, too few, and a size of 100 leaves four clusters too many. Cluster 3000 is past the end
  // because a 1.44 MB disk has 2847 clusters, numbered 2 to 2848. The media byte is changed at the
  // start of both FATs, at 512 and 5120, so that they still agree.
  const std::vector<Damage> cases = {
      {"a chain that loops",
       [&](Image& i, std::size_t, std::size_t b) {
         // If B starts at cluster 3, entry 4 now leads back to 3 and the chain runs 3, 4, 3, 4.
         // This counts on mtools having laid the file in consecutive clusters.
         SetInBothFats(i, first(i, b) + 1, first(i, b));
       },
       "loop"},
      {"FATs that differ",
       [](Image& i, std::size_t, std::size_t) { SetFat12Entry(i, 1000, 0xFFF); }, "FATs differ"},
      {"two files sharing a cluster",
       [&](Image& i, std::size_t a, std::size_t b) { SetFirstCluster(i, b, first(i, a)); },
       "share"},
      {"a chain shorter than its file",
       [&](Image& i, std::size_t, std::size_t b) { SetInBothFats(i, first(i, b) + 2, 0xFFF); },
       "does not match its size"},
      {"a file shorter than its chain",
       [](Image& i, std::size_t, std::size_t b) { SetFileSize(i, b, 100); },
       "does not match its size"},
      {"a chain pointing past the disk",
       [&](Image& i, std::size_t, std::size_t b) { SetInBothFats(i, first(i, b), 3000); },
       "outside the disk"},
      {"a file starting past the disk",
       [](Image& i, std::size_t, std::size_t b) { SetFirstCluster(i, b, 3000); },
       "leaves the disk"},
      {"a chain running into a free cluster",
       [&](Image& i, std::size_t, std::size_t b) { SetInBothFats(i, first(i, b) + 1, 0); },
       "free or bad"},
      {"an empty file holding a cluster",
       [](Image& i, std::size_t a, std::size_t) { SetFileSize(i, a, 0); }, "empty file"},
      {"a folder whose chain loops",
       [](Image& i, std::size_t, std::size_t) {
         const std::size_t sub = ShortEntryOffset(i, "SUB        ");
         // The folder's only cluster names itself as the next one, so a walk without a loop guard
         // would never end.
         SetInBothFats(i, FirstCluster(i, sub), static_cast<std::uint16_t>(FirstCluster(i, sub)));
       },
       "loop"},
      {"a file in a folder sharing a cluster with one in the root",
       [](Image& i, std::size_t a, std::size_t) {
         const std::size_t sub = ShortEntryOffset(i, "SUB        ");
         // Data clusters are numbered from 2, so cluster 10 lies 8 * 512 = 4096 bytes into the
         // data area.
         const std::size_t folder = LayoutOf(i).dataOffset + (FirstCluster(i, sub) - 2) * 512;
         // Skips the 32-byte entries of "." and ".." to reach INNER.TXT, so the clash is only seen
         // when clusters are tracked across folders.
         SetFirstCluster(i, folder + 2 * 32, static_cast<std::uint16_t>(FirstCluster(i, a)));
       },
       "share"},
      {"an image shorter than its volume",
       [](Image& i, std::size_t, std::size_t) { i.resize(1000000); }, "shorter than the volume"},
      {"no boot sector", [](Image& i, std::size_t, std::size_t) { std::fill_n(i.begin(), 512, 0); },
       "no FAT boot sector"},
      {"a FAT not starting with the media byte",
       [](Image& i, std::size_t, std::size_t) { i[512] = i[512 + 9 * 512] = 0xF9; }, "media byte",
       false},
  };
  for (const Damage& damage : cases) {
    SCOPED_TRACE(damage.what);
    Image image = Sample();
    damage.apply(image, ShortEntryOffset(image, "A       000"),
                 ShortEntryOffset(image, "B       001"));
    RecordingDevice device(image);

    try {
      fat::VolumeWriter writer(device, fat::AsciiEncoder);
      ADD_FAILURE() << "accepted";
    } catch (const fat::FatError& e) {
      EXPECT_NE(std::string(e.what()).find(damage.reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(device.Writes(), 0u);
    // The independent judge agrees that the volume is not sound.
    const TempFolder scratch;
    SaveImage(scratch / "disk.img", image);
    if (damage.fsckAgrees) {
      EXPECT_NE(RunTool("fsck.fat -n " + ShellQuoted(scratch / "disk.img")).status, 0);
    }
  }
}

TEST(VolumeCheck, SoundVolumesOfEveryFloppyLayoutAreAccepted) {
  // The last layout has 2880 KiB, or 5760 sectors of 512 bytes; at one sector a cluster that
  // leaves more than the 4085 clusters FAT16 needs.
  for (const char* mkfsArgs : {"1440", "-S 1024 1232", "160", "720", "-F 16 -s 1 2880"}) {
    SCOPED_TRACE(mkfsArgs);
    const Image image = Sample(mkfsArgs);
    fat::MemoryDevice device(image);
    fat::VolumeWriter writer(device, fat::AsciiEncoder);
    writer.Create("added.000", 0);
    // Any bytes serve as content, here the image's own first 3000. Finish must come before the
    // result is handed to fsck.fat.
    writer.Write(std::span(image.data(), 3000));
    writer.Finish();
    const TempFolder scratch;
    SaveImage(scratch / "disk.img", device.Bytes());
    const ToolRun fsck = RunTool("fsck.fat -n " + ShellQuoted(scratch / "disk.img"));
    EXPECT_EQ(fsck.status, 0) << fsck.output;
  }
}

struct EntryDamage {
  const char* what;
  std::function<void(Image&)> apply;
  const char* reason;
};

std::size_t SubEntry(const Image& image) {
  return ShortEntryOffset(image, "SUB        ");
}

// The n-th entry of SUB's folder: 0 is ".", 1 is "..", 2 is INNER.TXT.
std::size_t InSub(const Image& image, std::size_t n) {
  // Plain addition holds only inside the folder's first cluster, which has room for 16 entries on
  // the default disk; SUB uses six.
  return FolderOffset(image, SubEntry(image)) + n * kEntry;
}

// The end marker of the directory that starts at `at`.
std::size_t EndOf(const Image& image, std::size_t at) {
  while (image[at] != 0) at += kEntry;
  // There is no bound, so the directory must have a zero entry left: SUB fills 6 of its 16 and the
  // root has room to spare.
  return at;
}

// Gives the first unused root entry. What a case puts there takes the place of the end marker, and
// the zero entry behind it becomes the new one.
std::size_t AfterRootEntries(const Image& image) {
  return EndOf(image, LayoutOf(image).rootOffset);
}

// Entries fsck.fat finds damaged though every chain is sound: a name that
// only starts like "." or "..", a "." or ".." out of its place or pointing
// elsewhere, and long-name parts that end at no file.
TEST(VolumeCheck, DamagedEntriesAreRefusedAsFsckRefusesThem) {
  using Where = std::function<std::size_t(const Image&)>;
  // The position is looked up when the damage is applied, since no image exists while the table is
  // built. In a 32-byte entry, byte 11 holds the attributes, 26 the low byte of the first cluster
  // and 28 that of the size.
  const auto setByte = [](Where where, std::size_t offset, std::uint8_t value) {
    return [=](Image& i) { i[where(i) + offset] = value; };
  };
  const auto inSub = [](std::size_t n) { return [n](const Image& i) { return InSub(i, n); }; };
  const std::vector<EntryDamage> cases = {
      {"a folder renamed \".       X\" with its cluster free",
       [](Image& i) {
         // Read before the rename, because SubEntry finds the folder by the name SUB and would
         // miss it afterwards.
         const auto cluster = FirstCluster(i, SubEntry(i));
         Rename(i, SubEntry(i), ".       X  ");
         for (const std::size_t copy : {0, 1}) SetFat12Entry(i, cluster, 0, copy);
       },
       "8.3 name"},
      {"a folder in the root named \".\"", [](Image& i) { Rename(i, SubEntry(i), ".          "); },
       "8.3 name"},
      {"a folder in the root named \"..\"", [](Image& i) { Rename(i, SubEntry(i), "..         "); },
       "8.3 name"},
      {"\".\" with an extension", [](Image& i) { Rename(i, InSub(i, 0), ".       X  "); }, "true"},
      {"\".\" followed by a letter", [](Image& i) { Rename(i, InSub(i, 0), ".A         "); },
       "true"},
      {"\"..\" as a folder's third entry", [](Image& i) { Rename(i, InSub(i, 2), "..         "); },
       "8.3 name"},
      {"\".\" and \"..\" swapped",
       [](Image& i) {
         // Both lookups go through SUB's entry in the root, so the first rename does not disturb
         // the second. Only names change places; attributes and clusters stay.
         Rename(i, InSub(i, 0), "..         ");
         Rename(i, InSub(i, 1), ".          ");
       },
       "true"},
      {"\".\" that is no folder", setByte(inSub(0), 11, 0x20), "true"},
      {"\".\" pointing at another cluster", setByte(inSub(0), 26, 40), "true"},
      {"\"..\" pointing at a cluster, not the root", setByte(inSub(1), 26, 40), "true"},
      {"a long-name part before a deleted entry",
       [](Image& i) {
         // Taken once, before the first entry is put, since a later search would stop further on.
         const std::size_t end = AfterRootEntries(i);
         PutEntry(i, end, LongNamePart(0x41, "MEMO    000", "evil.txt"));
         PutEntry(i, end + kEntry, "\xE5" + std::string(kEntry - 1, 'X'));
       },
       "without its file"},
      {"a long-name part before the end marker",
       [](Image& i) { PutEntry(i, AfterRootEntries(i), LongNamePart(0x41, "X", "evil.txt")); },
       "without its file"},
      {"a long-name part at the end of a folder",
       [](Image& i) { PutEntry(i, EndOf(i, InSub(i, 0)), LongNamePart(0x41, "X", "evil.txt")); },
       "without its file"},
      {"a long name cut short by the start of another",
       [](Image& i) {
         const std::size_t a = ShortEntryOffset(i, "A       000");
         const std::string entry(i.begin() + static_cast<std::ptrdiff_t>(a),
                                 i.begin() + static_cast<std::ptrdiff_t>(a + kEntry));
         const std::size_t end = AfterRootEntries(i);
         PutEntry(i, end, LongNamePart(0x41, "X", "evil.txt"));
         PutEntry(i, end + kEntry, LongNamePart(0x41, "A       000", "a.000"));
         PutEntry(i, end + 2 * kEntry, entry);
         // A new name and, below, no cluster and no size keep this copy from also clashing with
         // A.000 by name or by shared cluster.
         Rename(i, end + 2 * kEntry, "A2      000");
         for (std::size_t b = 26; b < 32; ++b) i[end + 2 * kEntry + b] = 0;
       },
       "without its file"},
      {"a long-name part holding a cluster",
       [](Image& i) {
         std::string part = LongNamePart(0x41, "X", "evil.txt");
         part[26] = 1;
         const std::size_t end = AfterRootEntries(i);
         PutEntry(i, end, part);
         PutEntry(i, end + kEntry, "Y          " + std::string(kEntry - 11, '\0'));
       },
       "holds a cluster"},
      {"a file past the end marker",
       [](Image& i) {
         const std::size_t a = ShortEntryOffset(i, "A       000");
         const std::size_t end = AfterRootEntries(i);
         // Leaves the zero entry at end in place, so the copy lies behind the marker, where a
         // reader that stops at the marker would not see it.
         std::copy_n(i.begin() + static_cast<std::ptrdiff_t>(a), kEntry,
                     i.begin() + static_cast<std::ptrdiff_t>(end + kEntry));
         Rename(i, end + kEntry, "Z       000");
       },
       "past its end marker"},
      {"two entries of one name",
       [](Image& i) {
         const std::size_t end = AfterRootEntries(i);
         // All fields but the name are zero, an empty file without a cluster, so that only the
         // name collides.
         PutEntry(i, end, "A       000" + std::string(kEntry - 11, '\0'));
       },
       "same name"},
      {"a folder's entry with a size", setByte(SubEntry, 28, 5), "gives it a size"},
      {"a label with a dot",
       [](Image& i) {
         std::string label = "MY.LABEL   " + std::string(kEntry - 11, '\0');
         // Attribute 0x08 makes the entry a volume label, so the dot is judged in a label and not
         // in a file's name.
         label[11] = 0x08;
         PutEntry(i, AfterRootEntries(i), label);
       },
       "8.3 name"},
  };
  for (const EntryDamage& damage : cases) {
    SCOPED_TRACE(damage.what);
    Image image = Sample();
    damage.apply(image);
    RecordingDevice device(image);

    try {
      fat::VolumeWriter writer(device, fat::AsciiEncoder);
      ADD_FAILURE() << "accepted";
    } catch (const fat::FatError& e) {
      EXPECT_NE(std::string(e.what()).find(damage.reason), std::string::npos) << e.what();
    }
    EXPECT_EQ(device.Writes(), 0u);
    const TempFolder scratch;
    SaveImage(scratch / "disk.img", image);
    const ToolRun fsck = RunTool("fsck.fat -n " + ShellQuoted(scratch / "disk.img"));
    EXPECT_NE(fsck.status, 0) << fsck.output;
  }
}

}  // namespace
}  // namespace vellisk::test
