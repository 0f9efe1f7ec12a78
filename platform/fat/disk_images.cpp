/*
 * Recognises the container a floppy image comes in and unpacks it into plain sectors, one
 * DiskImage per disk. DisksIn tries the formats in turn and hands the file to the matching reader;
 * each reader relies on its test having passed. A file that stops within its sector data still
 * gives the sectors that could be read, with the reason in damage, while one that ends inside its
 * header throws FatError. D88 takes the most work: a file may hold several disks, whose sectors
 * are collected track by track and then put in order.
 */
#include "platform/fat/disk_images.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <set>

#include "platform/fat/boot_sector.h"

namespace vellisk::fat {
namespace {

// Little-endian, and without a bounds check: callers make sure that the bytes are there.
std::uint32_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8;
}

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

// The part of [offset, offset + count) that the file holds.
std::span<const std::uint8_t> Present(std::span<const std::uint8_t> file, std::size_t offset,
                                      std::size_t count) {
  // An offset past the end gives an empty span, so callers detect missing data by comparing the
  // size they get with the size they asked for.
  if (offset >= file.size()) return {};
  return file.subspan(offset, std::min(count, file.size() - offset));
}

std::string EndsEarly(std::string_view format) {
  return "the " + std::string(format) + " file ends before the disk does";
}

// --- FDI -------------------------------------------------------------------

constexpr std::size_t kFdiFields = 32;

struct FdiHeader {
  std::uint32_t headerBytes, dataBytes, sectorBytes, sectors, heads, cylinders;
};

// Goes by whether the header fields agree, with no signature to look for. The geometry must
// multiply out to exactly the data size: 1024 bytes, 8 sectors, 2 heads and 77 cylinders need
// 1261568.
bool IsFdi(std::span<const std::uint8_t> file) {
  if (file.size() < kFdiFields || U32(file, 0) != 0) return false;
  const FdiHeader h = {U32(file, 8),  U32(file, 12), U32(file, 16),
                       U32(file, 20), U32(file, 24), U32(file, 28)};
  const bool sane = h.headerBytes >= kFdiFields && h.headerBytes <= kMaxImageBytes &&
                    std::has_single_bit(h.sectorBytes) && h.sectorBytes >= 128 &&
                    h.sectorBytes <= 4096 && h.sectors >= 1 && h.sectors <= 255 && h.heads >= 1 &&
                    h.heads <= 2 && h.cylinders >= 1 && h.cylinders <= 255;
  return sane && std::uint64_t{h.sectorBytes} * h.sectors * h.heads * h.cylinders == h.dataBytes;
}

DiskImage ReadFdi(std::span<const std::uint8_t> file) {
  // The data starts where the header says it does, which can be beyond the 32 bytes of fields that
  // IsFdi reads.
  const std::size_t headerBytes = U32(file, 8);
  const std::size_t dataBytes = U32(file, 12);
  if (file.size() < headerBytes) throw FatError("the FDI file ends inside its header");
  DiskImage disk{ImageFormat::fdi, {}, {}};
  const auto data = Present(file, headerBytes, dataBytes);
  disk.sectors.assign(data.begin(), data.end());
  if (data.size() < dataBytes) disk.damage = EndsEarly("FDI");
  return disk;
}

// --- DIM -------------------------------------------------------------------

constexpr std::size_t kDimHeaderBytes = 256;
constexpr std::size_t kDimSignatureAt = 0xAB;
constexpr std::string_view kDimSignature = "DIFC HEADER  ";
constexpr std::size_t kDimTracks = 170;

bool IsDim(std::span<const std::uint8_t> file) {
  // 0xAB plus the 13 characters makes 184 bytes. A file of 184 to 255 bytes therefore counts as
  // DIM and is then refused by ReadDim as ending inside its header.
  if (file.size() < kDimSignatureAt + kDimSignature.size()) return false;
  return std::equal(kDimSignature.begin(), kDimSignature.end(), file.begin() + kDimSignatureAt);
}

// Bytes per track of the disk types DIFC.X wrote.
std::size_t DimTrackBytes(std::uint8_t type) {
  switch (type) {
    case 0:
      return 1024 * 8;  // 2HD, 1.25 MB
    case 1:
      return 1024 * 9;  // 2HS
    case 2:
      return 512 * 15;  // 2HC, 1.2 MB
    case 3:
      return 1024 * 9;  // 2HDE
    case 9:
      return 512 * 18;  // 2HQ, 1.44 MB
    default:
      throw FatError("a DIM disk of a type this program does not know");
  }
}

// A track that is not stored reads as zeros; a file that marks no track at
// all holds every track in order.
DiskImage ReadDim(std::span<const std::uint8_t> file) {
  if (file.size() < kDimHeaderBytes) throw FatError("the DIM file ends inside its header");
  const std::size_t trackBytes = DimTrackBytes(file[0]);
  const auto flags = file.subspan(1, kDimTracks);
  // Searched from the back, so that the distance to rend() is the number of tracks up to and
  // including the last stored one. If the last flag set is at index 153, that gives 154 tracks;
  // nothing is added for those after it.
  const auto lastStored = std::find_if(flags.rbegin(), flags.rend(), [](auto f) { return f != 0; });
  DiskImage disk{ImageFormat::dim, {}, {}};
  const auto data = file.subspan(kDimHeaderBytes);
  if (lastStored == flags.rend()) {
    disk.sectors.assign(data.begin(), data.end());
    return disk;
  }
  const std::size_t tracks = static_cast<std::size_t>(flags.rend() - lastStored);
  // Moves on only for stored tracks, because the file packs them without gaps. With flags 1, 0, 1
  // the third track's data starts at trackBytes, not at twice that, while its place in the output
  // is still the third.
  std::size_t at = 0;
  for (std::size_t track = 0; track < tracks; ++track) {
    if (flags[track] == 0) {
      disk.sectors.resize(disk.sectors.size() + trackBytes);
      continue;
    }
    const auto stored = Present(data, at, trackBytes);
    disk.sectors.insert(disk.sectors.end(), stored.begin(), stored.end());
    at += trackBytes;
    // The part of the track that is there has already been kept. No later track can have data, so
    // the loop stops here.
    if (stored.size() < trackBytes) {
      disk.damage = EndsEarly("DIM");
      break;
    }
  }
  return disk;
}

// --- D88 -------------------------------------------------------------------

constexpr std::size_t kD88Fields = 0x20;
constexpr std::size_t kD88SectorRecord = 16;
// The track table has 164 entries, or 160 in files of older tools.
constexpr std::uint32_t kD88Header = 0x2B0;
constexpr std::uint32_t kD88OldHeader = 0x2A0;

// The smallest track offset is where the track table ends, so it tells the
// table's length; the disk's size must cover the table.
std::optional<std::uint32_t> D88HeaderAt(std::span<const std::uint8_t> file, std::size_t base) {
  if (file.size() < base + kD88OldHeader) return std::nullopt;
  const auto smallest = [&](std::size_t entries) {
    std::uint32_t least = UINT32_MAX;
    for (std::size_t t = 0; t < entries; ++t) {
      const std::uint32_t offset = U32(file, base + kD88Fields + 4 * t);
      // A zero offset means that the track is absent. A table of nothing but zeros leaves
      // UINT32_MAX, which matches neither header length, so such a disk is not recognised.
      if (offset != 0) least = std::min(least, offset);
    }
    return least;
  };
  const std::uint8_t media = file[base + 0x1B];
  const std::uint32_t size = U32(file, base + 0x1C);
  // Lets through just 0x00, 0x10, 0x20, 0x30 and 0x40.
  if ((media & 0x0F) != 0 || media > 0x40) return std::nullopt;
  // The short table is tried first, with (0x2A0 - 0x20) / 4 = 160 entries. In a file of that kind
  // the next four words are already track data and must not be read as offsets. A long table fails
  // this first try, as its smallest offset is 0x2B0.
  for (const std::uint32_t header : {kD88OldHeader, kD88Header}) {
    if (file.size() - base < header) break;
    if (smallest((header - kD88Fields) / 4) == header && size >= header) return header;
  }
  return std::nullopt;
}

// The data is a view into the file's bytes, which must stay alive until Assemble has copied them.
struct D88Sector {
  std::uint8_t cylinder, head, number;
  std::span<const std::uint8_t> data;
};

class D88Disk {
 public:
  D88Disk(std::span<const std::uint8_t> disk, std::uint32_t header, bool cut)
      : FDisk(disk), FHeader(header), FCut(cut) {}

  DiskImage Read() {
    const std::size_t tracks = (FHeader - kD88Fields) / 4;
    std::set<std::uint32_t> seen;
    for (std::size_t t = 0; t < tracks && !FTooLarge; ++t) {
      const std::size_t entry = kD88Fields + 4 * t;
      if (entry + 4 > FDisk.size()) break;
      const std::uint32_t offset = U32(FDisk, entry);
      // Table entries that share an offset are read once. A damaged track does not stop the
      // others; only passing the size limit does.
      if (offset != 0 && seen.insert(offset).second) ReadTrack(offset);
    }
    // Set only when no track has reported its own damage. Assemble runs afterwards and may replace
    // it with a reason of its own.
    if (FCut && FResult.damage.empty()) FResult.damage = EndsEarly("D88");
    Assemble();
    return std::move(FResult);
  }

 private:
  void ReadTrack(std::size_t at) {
    // The count starts at 1 to get the first record read, and each record then states the track's
    // number of sectors. Sectors read before a break stay in FSectors.
    for (std::size_t i = 0, count = 1; i < count; ++i) {
      if (at + kD88SectorRecord > FDisk.size()) return Broken(EndsEarly("D88"));
      const auto record = FDisk.subspan(at, kD88SectorRecord);
      count = U16(record, 4);
      const std::size_t size = U16(record, 0x0E);
      if (at + kD88SectorRecord + size > FDisk.size()) return Broken(EndsEarly("D88"));
      // Summed over all tracks, since different offsets may still overlap and count the same bytes
      // more than once.
      FBytes += size;
      if (FBytes > kMaxImageBytes) {
        FTooLarge = true;
        return Broken("its sectors add up to more than any floppy");
      }
      FSectors.push_back(
          {record[0], record[1], record[2], FDisk.subspan(at + kD88SectorRecord, size)});
      at += kD88SectorRecord + size;
    }
  }

  void Broken(std::string reason) { FResult.damage = std::move(reason); }

  // Sectors in cylinder, head, sector-number order, each where that order
  // puts it on a disk of this geometry, so that a sector missing from the
  // file (a cut one) leaves zeros rather than moving the rest. A sector
  // recorded twice counts once, as the first copy.
  void Assemble() {
    if (FSectors.empty()) return;
    const std::size_t sectorBytes = FSectors.front().data.size();
    std::size_t cylinders = 0, heads = 0, perTrack = 0;
    for (const D88Sector& s : FSectors) {
      // All sectors must be as long as the first, because one fixed sector size decides every
      // position below. Numbers start at 1, so a 0 would have no place.
      if (sectorBytes == 0 || s.data.size() != sectorBytes || s.number == 0) {
        FResult.damage = "its sectors are not those of a FAT disk";
        return;
      }
      // Cylinders and heads count from 0, so the highest one plus 1 is their number; sector
      // numbers count from 1, so the highest is itself the number per track.
      cylinders = std::max<std::size_t>(cylinders, s.cylinder + 1u);
      heads = std::max<std::size_t>(heads, s.head + 1u);
      perTrack = std::max<std::size_t>(perTrack, s.number);
    }
    const std::size_t bytes = cylinders * heads * perTrack * sectorBytes;
    if (bytes > kMaxImageBytes) {
      FResult.damage = "its sectors add up to more than any floppy";
      return;
    }
    FResult.sectors.assign(bytes, 0);
    std::vector<bool> placed(bytes / sectorBytes);
    for (const D88Sector& s : FSectors) {
      // With 2 heads and 8 sectors per track, cylinder 1, head 0, sector 3 lands at (1 * 2 + 0) *
      // 8 + 3 - 1 = 18.
      const std::size_t index = (s.cylinder * heads + s.head) * perTrack + s.number - 1;
      if (placed[index]) continue;
      placed[index] = true;
      std::copy(s.data.begin(), s.data.end(),
                FResult.sectors.begin() + static_cast<std::ptrdiff_t>(index * sectorBytes));
    }
  }

  std::span<const std::uint8_t> FDisk;
  std::uint32_t FHeader;
  bool FCut;
  std::vector<D88Sector> FSectors;
  std::size_t FBytes = 0;
  bool FTooLarge = false;
  DiskImage FResult{ImageFormat::d88, {}, {}};
};

// Too short for its track table, but what there is of it says D88: a disk
// size that could hold the table, and track offsets past the table and
// inside that size.
bool LooksLikeCutD88(std::span<const std::uint8_t> file) {
  // Needs at least one table entry to judge by, and leaves files as long as the full header to
  // D88HeaderAt. Without this test such a file would be passed on as a raw image.
  if (file.size() < kD88Fields + 4 || file.size() >= kD88Header) return false;
  const std::uint32_t size = U32(file, 0x1C);
  bool anyTrack = false;
  for (std::size_t at = kD88Fields; at + 4 <= file.size(); at += 4) {
    const std::uint32_t offset = U32(file, at);
    if (offset != 0 && (offset < kD88OldHeader || offset >= size)) return false;
    anyTrack = anyTrack || offset != 0;
  }
  return anyTrack && file[0x1B] <= 0x40 && (file[0x1B] & 0x0F) == 0;
}

std::vector<DiskImage> ReadD88(std::span<const std::uint8_t> file) {
  std::vector<DiskImage> disks;
  std::size_t base = 0;
  while (base < file.size()) {
    const std::optional<std::uint32_t> header = D88HeaderAt(file, base);
    if (!header) {
      // There is a disk to put this on because DisksIn calls ReadD88 only after finding a header
      // at offset 0, so the first pass cannot come here.
      disks.back().damage = "the D88 file holds something else after this disk";
      break;
    }
    const std::size_t size = U32(file, base + 0x1C);
    const bool cut = size > file.size() - base;
    const auto disk = file.subspan(base, std::min(size, file.size() - base));
    disks.push_back(D88Disk(disk, *header, cut).Read());
    // Moves forward each time, as D88HeaderAt accepts only a size that covers the header. For a
    // cut disk this goes past the end of the file and ends the loop.
    base += size;
  }
  return disks;
}

}  // namespace

std::string_view FormatName(ImageFormat format) {
  switch (format) {
    case ImageFormat::fdi:
      return "FDI";
    case ImageFormat::dim:
      return "DIM";
    case ImageFormat::d88:
      return "D88";
    case ImageFormat::raw:
      break;
  }
  return "raw";
}

std::vector<DiskImage> DisksIn(std::span<const std::uint8_t> file) {
  // DIM goes first because it has a signature, while the FDI and D88 tests judge by plausible
  // fields. Raw takes any bytes at all, so it has to come last.
  if (IsDim(file)) return {ReadDim(file)};
  if (IsFdi(file)) return {ReadFdi(file)};
  if (D88HeaderAt(file, 0)) return ReadD88(file);
  if (LooksLikeCutD88(file)) throw FatError("the D88 file ends inside its header");
  return {DiskImage{ImageFormat::raw, std::vector<std::uint8_t>(file.begin(), file.end()), {}}};
}

}  // namespace vellisk::fat
