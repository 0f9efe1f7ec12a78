// The image reader on images made by hand to hurt it: root directories no
// floppy has, and files whose chains break or loop part-way.
#include <gtest/gtest.h>

#include <chrono>

#include "formats/fat/fat_file_reader.h"
#include "formats/fat/fat_volume.h"
#include "tests/fat/support/hostile_images.h"

namespace vellisk::test {
namespace {

struct RootCase {
  std::uint32_t entries;
  bool accepted;
};

TEST(HostileImage, OnlyRootDirectoriesAFloppyCanHaveAreRead) {
  // 160 KB disks have 64 entries, 720 KB 112, PC-98 1.25 MB 192, 1.44 MB
  // 224, 2.88 MB 240, superfloppies 512.
  const std::vector<RootCase> cases = {{1, true},     {64, true},    {112, true}, {192, true},
                                       {224, true},   {240, true},   {512, true}, {513, false},
                                       {4096, false}, {65535, false}};
  for (const RootCase& root : cases) {
    SCOPED_TRACE(root.entries);
    const Image image = BuildFloppy(root.entries, {{ShortName("A", "000"), "data"}});
    try {
      const fat::Volume volume(image);
      EXPECT_TRUE(root.accepted);
      ASSERT_EQ(volume.Root().size(), 1u);
      EXPECT_TRUE(volume.Read(volume.Root()[0]).Whole());
    } catch (const fat::FatError& e) {
      EXPECT_FALSE(root.accepted) << e.what();
      EXPECT_NE(
          std::string(e.what()).find(std::to_string(root.entries) + " root directory entries"),
          std::string::npos)
          << e.what();
    }
  }
}

// The two wide roots of the measured attack, refused before any entry is
// looked at; and the widest root that is read, listed in full and quickly.
TEST(HostileImage, AWideRootIsRefusedOrListedInBoundedTime) {
  for (const std::size_t firstPieces : {std::size_t{1}, std::size_t{65535}}) {
    SCOPED_TRACE(firstPieces);
    EXPECT_THROW(fat::Volume(WideRootImage(65535, firstPieces)), fat::FatError);
  }
  const auto start = std::chrono::steady_clock::now();
  const fat::Volume volume(WideRootImage(512, 512));
  ASSERT_EQ(volume.Root().size(), 512u);
  for (const fat::DirEntry& entry : volume.Root()) EXPECT_TRUE(volume.Read(entry).Whole());
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

struct CrossLink {
  const char* what;
  bool sharesAll;      // B points at A's chain from its first cluster on
  std::uint32_t from;  // otherwise this FAT entry is pointed ...
  std::uint32_t to;    // ... at this cluster
  std::size_t readA;
  std::size_t readB;
};

// A in clusters 2 to 6, B in 7 to 11. However the chains cross, no cluster is
// read for two files: it is the first entry's, in directory order, and the
// other's chain breaks where it reaches it.
TEST(HostileImage, CrossLinkedChainsGiveEachClusterToOneFileOnly) {
  const std::vector<CrossLink> cases = {
      {"B joins A after two clusters", false, 8, 4, 2560, 1024},
      {"A, listed first, joins B and keeps what it reaches", false, 3, 9, 2560, 1024},
      {"B shares all of A's chain", true, 0, 0, 2560, 0},
  };
  for (const CrossLink& c : cases) {
    SCOPED_TRACE(c.what);
    Image image = BuildFloppy(224, {{ShortName("A", "000"), std::string(2560, 'a')},
                                    {ShortName("B", "001"), std::string(2560, 'b'), c.sharesAll}});
    if (!c.sharesAll) SetFat12Entry(image, c.from, c.to);
    const fat::Volume volume(image);
    const fat::FileData a = volume.Read(volume.Root().at(0));
    const fat::FileData b = volume.Read(volume.Root().at(1));
    EXPECT_EQ(a.bytes.size(), c.readA) << a.damage;
    EXPECT_EQ(b.bytes.size(), c.readB) << b.damage;
    EXPECT_NE(b.damage.find("another file"), std::string::npos) << b.damage;
  }
}

std::string ReadInSteps(fat::FileReader& reader, std::size_t step) {
  std::string bytes;
  std::vector<std::uint8_t> buffer(step);
  for (;;) {
    const std::size_t read = reader.Read(buffer);
    bytes.append(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(read));
    if (read < step) return bytes;
  }
}

// What reads is the same whatever the reader's buffer: the three clusters
// before the fault, then the reason.
TEST(HostileImage, ABrokenOrLoopingChainGivesItsFirstClustersWhateverTheBuffer) {
  const struct {
    ChainFault fault;
    const char* reason;
  } faults[] = {{ChainFault::kBreaks, "broken"}, {ChainFault::kLoops, "loop"}};
  const std::string expected = ChainSetData().substr(kChainPieceBytes, kChainReadable);
  for (const auto& fault : faults) {
    const fat::Volume volume(DamagedChainImage(fault.fault));
    const fat::DirEntry& piece = volume.Root().at(1);
    ASSERT_EQ(piece.size, kChainPieceBytes);
    for (const std::size_t step : {1, 100, 512, 1000, 1536, 1537, 64 * 1024}) {
      SCOPED_TRACE(fault.reason + std::string(" in steps of ") + std::to_string(step));
      fat::FileReader reader(volume, piece);
      EXPECT_TRUE(ReadInSteps(reader, step) == expected);
      EXPECT_EQ(reader.Position(), kChainReadable);
      EXPECT_NE(reader.Damage().find(fault.reason), std::string::npos) << reader.Damage();
    }
    EXPECT_EQ(volume.Read(piece).bytes.size(), kChainReadable);
    EXPECT_TRUE(volume.Read(volume.Root().at(0)).Whole());
  }
}

// A reader follows the chain only as far as it is asked to read: the fault
// after the third cluster is not yet known inside it.
TEST(HostileImage, AFaultIsReportedOnlyWhenTheReadReachesIt) {
  const fat::Volume volume(DamagedChainImage(ChainFault::kBreaks));
  fat::FileReader reader(volume, volume.Root().at(1));
  std::vector<std::uint8_t> buffer(kChainReadable);
  EXPECT_EQ(reader.Read(std::span(buffer).first(kChainReadable - 1)), kChainReadable - 1);
  EXPECT_EQ(reader.Damage(), "");
  EXPECT_EQ(reader.Read(buffer), 1u);
  EXPECT_NE(reader.Damage(), "");
  EXPECT_EQ(reader.Read(buffer), 0u);
}

}  // namespace
}  // namespace vellisk::test
