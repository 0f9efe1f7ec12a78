/*
 * Lays out a FAT12 floppy in memory and fills it with whatever names, headers and chains a test
 * asks for. BuildFloppy does the work: it sizes the image from the root directory, writes the boot
 * sector and the two reserved FAT entries, then stores the files one after another. The other
 * image makers prepare RawFile lists for it, and DamagedChainImage also rewrites one FAT link
 * afterwards. Offsets derive from the same few constants, so boot sector, FATs and data agree.
 */
#include "tests/fat/support/hostile_images.h"

#include <algorithm>

#include "core/piece_header.h"

namespace vellisk::test {
namespace {

constexpr std::size_t kSector = 512;
constexpr std::size_t kReserved = 1;
constexpr std::size_t kFats = 2;
constexpr std::size_t kFatSectors = 9;  // 3,072 FAT12 entries
// With 224 root entries the volume has 1 + 18 + 14 + 2847 = 2880 sectors. Clusters run from 2 to
// 2848, within the FAT's entries, and a count below 4085 makes the volume FAT12.
constexpr std::size_t kDataClusters = 2847;
constexpr std::uint8_t kMedia = 0xF0;

// Little-endian; bits above the low 16 are dropped, and `at` throws when the position is outside
// the image.
void Put16(Image& image, std::size_t at, std::uint32_t value) {
  image.at(at) = static_cast<std::uint8_t>(value);
  image.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

void Put32(Image& image, std::size_t at, std::uint32_t value) {
  Put16(image, at, value & 0xFFFF);
  Put16(image, at + 2, value >> 16);
}

// Expects a zeroed image, since fields that stay zero are mostly not written. `rootEntries` must
// fit in 16 bits, or the boot sector would disagree with DataOffset.
void WriteBootSector(Image& image, std::uint32_t rootEntries, std::size_t totalSectors) {
  const std::uint8_t jump[] = {0xEB, 0x3C, 0x90};
  std::copy(std::begin(jump), std::end(jump), image.begin());
  Put16(image, 11, kSector);
  image[13] = 1;  // sectors per cluster
  Put16(image, 14, kReserved);
  image[16] = kFats;
  Put16(image, 17, rootEntries);
  // Zero in the 16-bit sector count tells a reader to take the 32-bit count at offset 32.
  Put16(image, 19, 0);
  Put32(image, 32, static_cast<std::uint32_t>(totalSectors));
  image[21] = kMedia;
  Put16(image, 22, kFatSectors);
  Put16(image, 510, 0xAA55);
}

// In every copy of the FAT.
void SetFatEntry(Image& image, std::uint32_t cluster, std::uint32_t value) {
  for (std::size_t copy = 0; copy < kFats; ++copy) {
    // Two entries share three bytes, so entry n starts at byte n + n / 2. Cluster 3 starts at byte
    // 4 and takes the upper 12 bits of the pair there; the low 4 bits belong to cluster 2 and must
    // be kept. An even cluster keeps the high 4 bits instead.
    const std::size_t at = (kReserved + copy * kFatSectors) * kSector + cluster + cluster / 2;
    const std::uint32_t pair = image.at(at) | image.at(at + 1) << 8;
    Put16(image, at,
          cluster % 2 == 1 ? (pair & 0x000F) | value << 4 : (pair & 0xF000) | (value & 0xFFF));
  }
}

std::size_t RootOffset() {
  return (kReserved + kFats * kFatSectors) * kSector;
}

std::size_t DataOffset(std::uint32_t rootEntries) {
  // Rounds the root up to whole sectors: 224 entries fill 7168 bytes, exactly 14 sectors, while
  // 225 need 15.
  return RootOffset() + (rootEntries * 32 + kSector - 1) / kSector * kSector;
}

// `index` must be below the declared root entries, or the entry lands in the data area;
// `shortName` needs at least 11 bytes.
void WriteEntry(Image& image, std::size_t index, const std::string& shortName,
                std::uint32_t firstCluster, std::size_t size) {
  const std::size_t at = RootOffset() + index * 32;
  std::copy_n(shortName.begin(), 11, image.begin() + static_cast<std::ptrdiff_t>(at));
  image[at + 11] = 0x20;  // archive
  Put16(image, at + 26, firstCluster);
  Put32(image, at + 28, static_cast<std::uint32_t>(size));
}

// Returns the first cluster of the chain (0 for an empty file).
std::uint32_t WriteData(Image& image, std::uint32_t rootEntries, std::uint32_t firstFree,
                        const std::string& bytes) {
  const std::size_t clusters = (bytes.size() + kSector - 1) / kSector;
  if (clusters == 0) return 0;
  // Cluster numbering starts at 2, so cluster 2 is the first of the data area. The bytes must fit
  // in the clusters that are left.
  const std::size_t at = DataOffset(rootEntries) + (firstFree - 2) * kSector;
  std::copy(bytes.begin(), bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
  // Links each cluster to the next and leaves the last for the end mark: 1100 bytes from cluster 2
  // give 2 to 3, 3 to 4, and 4 holding 0xFFF.
  for (std::size_t i = 0; i + 1 < clusters; ++i)
    SetFatEntry(image, firstFree + static_cast<std::uint32_t>(i),
                firstFree + static_cast<std::uint32_t>(i) + 1);
  SetFatEntry(image, firstFree + static_cast<std::uint32_t>(clusters) - 1, 0xFFF);
  return firstFree;
}

}  // namespace

Image BuildFloppy(std::uint32_t rootEntries, const std::vector<RawFile>& files) {
  const std::size_t totalSectors = DataOffset(rootEntries) / kSector + kDataClusters;
  Image image(totalSectors * kSector);
  WriteBootSector(image, rootEntries, totalSectors);
  // Entries 0 and 1 stand for no cluster: the first repeats the media byte as 0xFF0, the second is
  // an end mark.
  SetFatEntry(image, 0, 0xF00 | kMedia);
  SetFatEntry(image, 1, 0xFFF);
  std::uint32_t nextFree = 2;
  std::uint32_t first = 0;
  std::size_t size = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const RawFile& file = files[i];
    // `first` and `size` outlive the iteration, so a run of sharing files points at the last file
    // that had its own data. A sharing file at the front gets cluster 0 and size 0.
    if (!file.sharesPrevious) {
      first = WriteData(image, rootEntries, nextFree, file.bytes);
      size = file.bytes.size();
      nextFree += static_cast<std::uint32_t>((size + kSector - 1) / kSector);
    }
    WriteEntry(image, i, file.shortName, first, size);
  }
  return image;
}

std::string FirstPiece(const std::string& fileName, std::int32_t fileSize, std::int32_t pieceSize,
                       const std::string& data) {
  TPieceHeader header;
  header.FileName = fileName;
  header.FileSize = fileSize;
  header.Mark = kHeaderMark;
  header.FileDate = (44 << 25) | (1 << 21) | (1 << 16);  // 2024-01-01 00:00
  header.PieceSize = pieceSize;
  const HeaderBytes bytes = header.ToBytes();
  return std::string(bytes.begin(), bytes.end()) + data;
}

// Pads with spaces and also cuts: a base over 8 characters loses its tail, which keeps the
// extension at byte 8.
std::string ShortName(const std::string& base, const std::string& ext) {
  std::string name = base;
  name.resize(8, ' ');
  name += ext;
  name.resize(11, ' ');
  return name;
}

Image HugeSetImage() {
  return BuildFloppy(224, {{ShortName("X", "000"), FirstPiece("X.LZH", 2147483647, 1, "x")}});
}

Image WideRootImage(std::uint32_t rootEntries, std::size_t firstPieces, std::int32_t promised,
                    std::size_t dataBytes) {
  const std::string piece = FirstPiece("S.LZH", promised, 1, std::string(dataBytes, 's'));
  // With one data byte a piece has 1025 bytes and takes 3 clusters, so 949 pieces fill the 2847
  // clusters exactly and 950 make them share.
  const bool share = firstPieces * ((piece.size() + kSector - 1) / kSector) > kDataClusters;
  std::vector<RawFile> files;
  for (std::size_t i = 0; i < firstPieces; ++i) {
    std::string base = std::to_string(i);
    // Pads the number to five digits, 12 becoming "S00012"; the `min` keeps the subtraction from
    // wrapping for longer numbers.
    base = "S" + std::string(5 - std::min<std::size_t>(5, base.size()), '0') + base;
    const bool shared = share && i > 0;
    files.push_back({ShortName(base, "000"), shared ? "" : piece, shared});
  }
  return BuildFloppy(rootEntries, files);
}

Image ControlNameImage(bool withSecondPiece) {
  const auto cut = static_cast<std::size_t>(kControlPieceData);
  std::vector<RawFile> files = {
      {ShortName(kControlBase, "000"),
       FirstPiece(kControlTarget, static_cast<std::int32_t>(kControlData.size()), kControlPieceData,
                  kControlData.substr(0, cut))}};
  if (withSecondPiece) files.push_back({ShortName(kControlBase, "001"), kControlData.substr(cut)});
  return BuildFloppy(224, files);
}

std::string ChainSetData() {
  std::string bytes(2 * kChainPieceBytes, '\0');
  // i * 7 alone repeats every 256 bytes and would make all the 512-byte clusters alike. The i /
  // 509 term shifts the pattern, so a cluster read twice or out of place shows in the data.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 509);
  return bytes;
}

// X.000 takes clusters 2 to 8 (header and one piece of data), X.001 9 to 13.
Image DamagedChainImage(ChainFault fault) {
  const std::string data = ChainSetData();
  Image image = BuildFloppy(
      224, {{ShortName("X", "000"), FirstPiece("X.LZH", static_cast<std::int32_t>(data.size()),
                                               static_cast<std::int32_t>(kChainPieceBytes),
                                               data.substr(0, kChainPieceBytes))},
            {ShortName("X", "001"), data.substr(kChainPieceBytes)}});
  constexpr std::uint32_t kFirst = 9;
  // Entry 11 is the third cluster of X.001. It must be changed after BuildFloppy, which linked it
  // to 12; clusters 12 and 13 stay allocated but can no longer be reached.
  SetFatEntry(image, kFirst + 2, fault == ChainFault::kBreaks ? 0 : kFirst);
  return image;
}

}  // namespace vellisk::test
