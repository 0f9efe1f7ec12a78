/*
 * Reads a FAT volume strictly, stopping at the first fault. The Reader constructor checks the boot
 * sector and works out the layout; Read compares the FAT copies, then walks the folders from a
 * list of pending ones, and Chain collects the bytes of a file or folder while marking its
 * clusters as owned. That ownership map is shared by the whole reading, so a Reader serves for one
 * Read. Faults travel as Unsound exceptions, which ReadIndependently turns into a result.
 */
#include "tests/fat/support/independent_fat.h"

#include <stdexcept>

namespace vellisk::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Unsound : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void Expect(bool condition, const char* fault) {
  if (!condition) throw Unsound(fault);
}

// The range check comes before any byte is touched, so a short image gives a fault. Bytes are
// taken from the top down: 00 02 gives 0x0200, or 512.
std::uint32_t Le(const Bytes& b, std::size_t at, int width) {
  Expect(at + static_cast<std::size_t>(width) <= b.size(), "read past the image");
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

class Reader {
 public:
  explicit Reader(const Bytes& image) : FImage(image) {
    FSector = Le(image, 11, 2);
    FClusterSectors = Le(image, 13, 1);
    const std::uint32_t reserved = Le(image, 14, 2);
    FFats = Le(image, 16, 1);
    const std::uint32_t rootEntries = Le(image, 17, 2);
    std::uint32_t total = Le(image, 19, 2);
    if (total == 0) total = Le(image, 32, 4);
    FFatSectors = Le(image, 22, 2);
    // Must precede the layout sums below, which divide by the sector and cluster sizes.
    Expect(FSector >= 128 && FClusterSectors > 0 && FFats > 0 && reserved > 0 && FFatSectors > 0,
           "a boot sector of zeros");
    FFatAt = std::size_t{reserved} * FSector;
    FRootAt = FFatAt + std::size_t{FFats} * FFatSectors * FSector;
    FRootBytes = std::size_t{rootEntries} * 32;
    FDataAt = FRootAt + (FRootBytes + FSector - 1) / FSector * FSector;
    // The FATs and root end at or before FDataAt, so this lets later code index them directly. It
    // also keeps the subtraction below from wrapping.
    Expect(std::size_t{total} * FSector <= image.size() && FDataAt <= std::size_t{total} * FSector,
           "a volume larger than its image");
    FClusters = static_cast<std::uint32_t>((std::size_t{total} * FSector - FDataAt) /
                                           (std::size_t{FClusterSectors} * FSector));
    // The cluster count decides the FAT type: 2847 clusters make FAT12, 4085 or more make FAT16.
    FFat12 = FClusters < 4085;
    Expect(FClusters < 65525, "no FAT12 or FAT16 volume");
    // An entry takes 1.5 bytes in FAT12 and 2 in FAT16. Nine 512-byte sectors hold 4608 * 2 / 3 =
    // 3072 FAT12 entries, enough for 2847 clusters and the two reserved entries.
    Expect(std::size_t{FFatSectors} * FSector * 2 / (FFat12 ? 3 : 4) >= FClusters + 2,
           "a FAT too small for its clusters");
    FOwner.assign(FClusters + 2, false);
  }

  IndependentReading Read() {
    for (std::uint32_t copy = 1; copy < FFats; ++copy) {
      for (std::size_t i = 0; i < std::size_t{FFatSectors} * FSector; ++i) {
        Expect(FImage[FFatAt + i] == FImage[FFatAt + copy * FFatSectors * FSector + i],
               "FAT copies differ");
      }
    }
    IndependentReading reading;
    // The root of FAT12 and FAT16 is a fixed area outside the clusters, so it is copied directly
    // and owns none.
    FPending.push_back({Bytes(FImage.begin() + static_cast<std::ptrdiff_t>(FRootAt),
                              FImage.begin() + static_cast<std::ptrdiff_t>(FRootAt + FRootBytes)),
                        "/"});
    while (!FPending.empty()) {
      // Moved out before the pop because Walk adds subfolders to FPending, which may reallocate
      // it, and Walk keeps pointers into the folder's bytes.
      const Folder folder = std::move(FPending.back());
      FPending.pop_back();
      Walk(folder.bytes, folder.path, reading);
    }
    // Has to wait until the folders are walked, when ownership is complete. Lost clusters are
    // counted, not treated as a fault; clusters marked bad are left out.
    for (std::uint32_t c = 2; c < FClusters + 2; ++c) {
      if (Next(c) != 0 && !FOwner[c] && !IsBad(Next(c))) ++reading.allocatedUnowned;
    }
    return reading;
  }

 private:
  std::uint32_t Next(std::uint32_t cluster) const {
    if (!FFat12) return Le(FImage, FFatAt + cluster * 2, 2);
    // Cluster 3 reads the pair at byte 4 and takes its upper 12 bits; cluster 2 reads at byte 3
    // and takes the lower 12.
    const std::uint32_t pair = Le(FImage, FFatAt + cluster * 3 / 2, 2);
    return cluster & 1 ? pair >> 4 : pair & 0xFFF;
  }
  bool IsEnd(std::uint32_t value) const { return value >= (FFat12 ? 0xFF8u : 0xFFF8u); }
  bool IsBad(std::uint32_t value) const { return value == (FFat12 ? 0xFF7u : 0xFFF7u); }

  Bytes Chain(std::uint32_t first) {
    Bytes bytes;
    const std::size_t clusterBytes = std::size_t{FClusterSectors} * FSector;
    for (std::uint32_t c = first;;) {
      Expect(c >= 2 && c < FClusters + 2, "a chain leaves the disk");
      // Marks remain after a chain ends, so one test finds both a loop and a cluster shared with
      // an earlier chain. It also bounds this loop, as no cluster can be passed twice.
      Expect(!FOwner[c], "a cluster in two chains, or a loop");
      FOwner[c] = true;
      const std::size_t at = FDataAt + (c - 2) * clusterBytes;
      bytes.insert(bytes.end(), FImage.begin() + static_cast<std::ptrdiff_t>(at),
                   FImage.begin() + static_cast<std::ptrdiff_t>(at + clusterBytes));
      const std::uint32_t next = Next(c);
      if (IsEnd(next)) return bytes;
      Expect(next != 0 && !IsBad(next), "a chain runs into a free or bad cluster");
      c = next;
    }
  }

  static std::uint8_t Checksum(const std::uint8_t* name) {
    std::uint8_t sum = 0;
    // The cast drops all but the lowest bit of sum << 7, which makes this a rotation right by one
    // bit.
    for (int i = 0; i < 11; ++i) sum = static_cast<std::uint8_t>((sum >> 1) + (sum << 7) + name[i]);
    return sum;
  }

  // Long-name parts gathered, last first; the name when they end at `entry`.
  struct LongName {
    std::vector<const std::uint8_t*> parts;
    std::string For(const std::uint8_t* entry) const {
      if (parts.empty()) return {};
      // Parts are stored last first, so the first one gathered carries the count in its low 5
      // bits: 0x42 announces two parts. A wrong count, order or checksum yields an empty name, not
      // a fault.
      const std::size_t count = parts.front()[0] & 0x1F;
      if (count != parts.size()) return {};
      std::string name;
      for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* part = parts[count - 1 - i];
        if ((part[0] & 0x1F) != i + 1 || part[13] != Checksum(entry)) return {};
        for (const int at : {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30}) {
          const std::uint32_t c = part[at] | part[at + 1] << 8;
          if (c == 0) return name;
          name += c < 0x80 ? static_cast<char>(c) : '?';
        }
      }
      // Reached when the characters fill the last part exactly, as with 13 or 26, and no
      // terminating 0 is stored.
      return name;
    }
  };

  void Walk(const Bytes& folder, const std::string& path, IndependentReading& reading) {
    LongName pending;
    bool pastEnd = false;
    for (std::size_t at = 0; at + 32 <= folder.size(); at += 32) {
      const std::uint8_t* entry = &folder[at];
      if (entry[0] == 0 || entry[0] == 0xE5) {
        // Only parts led by one with the 0x40 flag count as a long name cut short; a lone fragment
        // without it is dropped silently.
        Expect(pending.parts.empty() || !(pending.parts.front()[0] & 0x40),
               "a long name ends at no file");
        pending.parts.clear();
        pastEnd = pastEnd || entry[0] == 0;
        continue;
      }
      Expect(!pastEnd, "a live entry past the end marker");
      // Tested before the volume label below, because 0x0F includes the label bit 0x08.
      if (entry[11] == 0x0F) {
        if (entry[0] & 0x40) {
          Expect(pending.parts.empty() || !(pending.parts.front()[0] & 0x40),
                 "a long name ends at no file");
          pending.parts.clear();
        }
        pending.parts.push_back(entry);
        continue;
      }
      const std::string longName = pending.For(entry);
      pending.parts.clear();
      if (entry[11] & 0x08) continue;
      const std::string name(entry, entry + 11);
      // Compares all 11 bytes, so a name that merely starts with a dot is still followed.
      // Following the real ones would reach clusters already owned and report a false loop.
      if (name == ".          " || name == "..         ") continue;
      const std::uint32_t first = entry[26] | entry[27] << 8;
      const std::uint32_t size = Le(folder, at + 28, 4);
      if (entry[11] & 0x10) {
        // The folder's clusters are claimed now, though its entries are walked later.
        FPending.push_back({Chain(first), path + name + "/"});
        continue;
      }
      IndependentFile file{longName, {}};
      if (size > 0) {
        file.bytes = Chain(first);
        const std::size_t clusterBytes = std::size_t{FClusterSectors} * FSector;
        // The chain must have exactly the clusters the size needs: 700 bytes in 512-byte clusters
        // need 2, so both 1 and 3 are faults. The resize then cuts off the unused tail.
        Expect(file.bytes.size() / clusterBytes == (size + clusterBytes - 1) / clusterBytes,
               "a chain that does not fit its file");
        file.bytes.resize(size);
      } else {
        Expect(first == 0, "an empty file holding a cluster");
      }
      Expect(reading.files.emplace(path + name, std::move(file)).second, "two entries of one name");
    }
    // A folder filled to its last slot has no end marker, so a long name left open there is caught
    // here.
    Expect(pending.parts.empty() || !(pending.parts.front()[0] & 0x40),
           "a long name ends at no file");
  }

  struct Folder {
    Bytes bytes;
    std::string path;
  };

  // A reference, so the image must outlive the Reader.
  const Bytes& FImage;
  std::vector<Folder> FPending;
  std::uint32_t FSector, FClusterSectors, FFats, FFatSectors, FClusters;
  std::size_t FFatAt, FRootAt, FRootBytes, FDataAt;
  bool FFat12;
  std::vector<bool> FOwner;
};

}  // namespace

// Catches Unsound alone; other exceptions, such as a failed allocation, pass to the caller.
IndependentResult ReadIndependently(const std::vector<std::uint8_t>& image) {
  try {
    return {Reader(image).Read(), {}};
  } catch (const Unsound& e) {
    return {std::nullopt, e.what()};
  }
}

}  // namespace vellisk::test
