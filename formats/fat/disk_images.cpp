#include "formats/fat/disk_images.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <set>

#include "formats/fat/boot_sector.h"

namespace vellisk::fat {
namespace {

std::uint32_t U16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return bytes[at] | bytes[at + 1] << 8;
}

std::uint32_t U32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return U16(bytes, at) | U16(bytes, at + 2) << 16;
}

FatReason EndsEarly(std::string_view format) {
  return {.fault = FatFault::FileEndsBeforeDisk, .detail = std::string(format)};
}

// Small reads of a file (headers, sector records) served from a block read
// ahead, so that a disk of 2,880 sectors costs a few reads of the file.
class FileBytes {
 public:
  explicit FileBytes(SectorDevice& file) : FFile(file), FSize(file.Size()) {}

  std::uint64_t Size() const { return FSize; }
  // From now on a read takes the next kAheadBytes along; until then, what
  // is asked for and no more.
  void ReadAhead() { FAhead = kAheadBytes; }
  // Up to `count` bytes at `offset`, fewer where the file ends; valid until
  // the next call.
  std::span<const std::uint8_t> At(std::uint64_t offset, std::size_t count) {
    if (offset >= FSize) return {};
    count = static_cast<std::size_t>(std::min<std::uint64_t>(count, FSize - offset));
    if (offset < FStart || offset + count > FStart + FBlock.size()) Fill(offset, count);
    return std::span(FBlock).subspan(static_cast<std::size_t>(offset - FStart), count);
  }

 private:
  static constexpr std::size_t kAheadBytes = 64 * 1024;

  void Fill(std::uint64_t offset, std::size_t count) {
    FStart = offset;
    FBlock.resize(
        static_cast<std::size_t>(std::min<std::uint64_t>(std::max(count, FAhead), FSize - offset)));
    FFile.ReadAt(offset, FBlock);
  }

  SectorDevice& FFile;
  std::uint64_t FSize;
  std::size_t FAhead = 0;
  std::uint64_t FStart = 0;
  std::vector<std::uint8_t> FBlock;
};

// Appends `bytes` of the file at `fileOffset` to the end of the disk.
void AddRun(DiskLayout& disk, std::uint64_t fileOffset, std::uint64_t bytes) {
  if (bytes > 0) disk.runs.push_back({disk.bytes, fileOffset, bytes});
  disk.bytes += bytes;
}

// --- FDI -------------------------------------------------------------------

constexpr std::size_t kFdiFields = 32;

struct FdiHeader {
  std::uint32_t headerBytes, dataBytes, sectorBytes, sectors, heads, cylinders;
};

bool IsFdi(std::span<const std::uint8_t> head) {
  if (head.size() < kFdiFields || U32(head, 0) != 0) return false;
  const FdiHeader h = {U32(head, 8),  U32(head, 12), U32(head, 16),
                       U32(head, 20), U32(head, 24), U32(head, 28)};
  const bool sane = h.headerBytes >= kFdiFields && h.headerBytes <= kMaxImageBytes &&
                    std::has_single_bit(h.sectorBytes) && h.sectorBytes >= 128 &&
                    h.sectorBytes <= 4096 && h.sectors >= 1 && h.sectors <= 255 && h.heads >= 1 &&
                    h.heads <= 2 && h.cylinders >= 1 && h.cylinders <= 255;
  return sane && std::uint64_t{h.sectorBytes} * h.sectors * h.heads * h.cylinders == h.dataBytes;
}

DiskLayout ReadFdi(std::span<const std::uint8_t> head, std::uint64_t fileBytes) {
  const std::uint64_t headerBytes = U32(head, 8);
  const std::uint64_t dataBytes = U32(head, 12);
  if (fileBytes < headerBytes) throw FatError(FatFault::FdiHeaderCut);
  DiskLayout disk{ImageFormat::Fdi, 0, {}, {}};
  AddRun(disk, headerBytes, std::min(dataBytes, fileBytes - headerBytes));
  if (disk.bytes < dataBytes) disk.damage = EndsEarly("FDI");
  return disk;
}

// --- DIM -------------------------------------------------------------------

constexpr std::size_t kDimHeaderBytes = 256;
constexpr std::size_t kDimSignatureAt = 0xAB;
constexpr std::string_view kDimSignature = "DIFC HEADER  ";
constexpr std::size_t kDimTracks = 170;

bool IsDim(std::span<const std::uint8_t> head) {
  if (head.size() < kDimSignatureAt + kDimSignature.size()) return false;
  return std::equal(kDimSignature.begin(), kDimSignature.end(), head.begin() + kDimSignatureAt);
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
      throw FatError(FatFault::DimUnknownType);
  }
}

// A track that is not stored reads as zeros; a file that marks no track at
// all holds every track in order.
DiskLayout ReadDim(std::span<const std::uint8_t> head, std::uint64_t fileBytes) {
  if (fileBytes < kDimHeaderBytes) throw FatError(FatFault::DimHeaderCut);
  const std::size_t trackBytes = DimTrackBytes(head[0]);
  const auto flags = head.subspan(1, kDimTracks);
  const auto lastStored = std::find_if(flags.rbegin(), flags.rend(), [](auto f) { return f != 0; });
  DiskLayout disk{ImageFormat::Dim, 0, {}, {}};
  const std::uint64_t dataBytes = fileBytes - kDimHeaderBytes;
  if (lastStored == flags.rend()) {
    AddRun(disk, kDimHeaderBytes, dataBytes);
    return disk;
  }
  const std::size_t tracks = static_cast<std::size_t>(flags.rend() - lastStored);
  std::uint64_t at = 0;
  for (std::size_t track = 0; track < tracks; ++track) {
    if (flags[track] == 0) {
      disk.bytes += trackBytes;
      continue;
    }
    const std::uint64_t stored =
        std::min<std::uint64_t>(trackBytes, dataBytes - std::min(at, dataBytes));
    AddRun(disk, kDimHeaderBytes + at, stored);
    at += trackBytes;
    if (stored < trackBytes) {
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
// The smallest sector a D88 record describes (N = 0); a record claiming less
// holds no sector of a FAT disk.
constexpr std::size_t kD88LeastSector = 128;

// The smallest track offset is where the track table ends, so it tells the
// table's length; the disk's size must cover the table.
std::optional<std::uint32_t> D88HeaderAt(FileBytes& file, std::uint64_t base) {
  const auto head = file.At(base, kD88Header);
  if (head.size() < kD88OldHeader) return std::nullopt;
  const auto smallest = [&](std::size_t entries) {
    std::uint32_t least = UINT32_MAX;
    for (std::size_t t = 0; t < entries; ++t) {
      const std::uint32_t offset = U32(head, kD88Fields + 4 * t);
      if (offset != 0) least = std::min(least, offset);
    }
    return least;
  };
  const std::uint8_t media = head[0x1B];
  const std::uint32_t size = U32(head, 0x1C);
  if ((media & 0x0F) != 0 || media > 0x40) return std::nullopt;
  for (const std::uint32_t header : {kD88OldHeader, kD88Header}) {
    if (head.size() < header) break;
    if (smallest((header - kD88Fields) / 4) == header && size >= header) return header;
  }
  return std::nullopt;
}

struct D88Sector {
  std::uint8_t cylinder, head, number;
  std::uint64_t fileOffset;
  std::size_t bytes;
};

// One disk of a D88 file: its sector records, read one track at a time, and
// where each sector's bytes lie in the file.
class D88Disk {
 public:
  // The disk's `bytes` start at `base` in `file`; `cut`: the file ends first.
  D88Disk(FileBytes& file, std::uint64_t base, std::uint64_t bytes, std::uint32_t header, bool cut)
      : FFile(file), FBase(base), FBytes(bytes), FHeader(header), FCut(cut) {}

  DiskLayout Read() {
    std::set<std::uint32_t> seen;
    for (const std::uint32_t offset : TrackOffsets()) {
      if (FStopped) break;
      if (offset != 0 && seen.insert(offset).second) ReadTrack(offset);
    }
    if (FCut && FResult.damage.None()) FResult.damage = EndsEarly("D88");
    if (!FNotFat) Assemble();
    return std::move(FResult);
  }

 private:
  // The header lies wholly in the file and inside the disk's size.
  std::vector<std::uint32_t> TrackOffsets() {
    const std::size_t tracks = (FHeader - kD88Fields) / 4;
    const auto table = FFile.At(FBase + kD88Fields, 4 * tracks);
    std::vector<std::uint32_t> offsets;
    for (std::size_t at = 0; at + 4 <= table.size(); at += 4) offsets.push_back(U32(table, at));
    return offsets;
  }

  // Every sector the same size as the first, and at least a D88 sector's
  // least, so that the records kept never outnumber the bytes they describe.
  void ReadTrack(std::size_t at) {
    for (std::size_t i = 0, count = 1; i < count; ++i) {
      if (at + kD88SectorRecord > FBytes) return Broken(EndsEarly("D88"));
      const auto record = FFile.At(FBase + at, kD88SectorRecord);
      const D88Sector sector{record[0], record[1], record[2], FBase + at + kD88SectorRecord,
                             U16(record, 0x0E)};
      count = U16(record, 4);
      if (sector.bytes < kD88LeastSector || sector.number == 0 ||
          (!FSectors.empty() && sector.bytes != FSectors.front().bytes)) {
        FNotFat = FStopped = true;
        return Broken({FatFault::SectorsNotFat});
      }
      if (at + kD88SectorRecord + sector.bytes > FBytes) return Broken(EndsEarly("D88"));
      FTotal += sector.bytes;
      if (FTotal > kMaxImageBytes) {
        FStopped = true;
        return Broken({FatFault::SectorsBeyondFloppy});
      }
      FSectors.push_back(sector);
      at += kD88SectorRecord + sector.bytes;
    }
  }

  void Broken(FatReason reason) { FResult.damage = std::move(reason); }

  // Sectors in cylinder, head, sector-number order, each where that order
  // puts it on a disk of this geometry, so that a sector missing from the
  // file (a cut one) reads as zeros rather than moving the rest. A sector
  // recorded twice counts once, as the first copy.
  void Assemble() {
    if (FSectors.empty()) return;
    const std::size_t sectorBytes = FSectors.front().bytes;
    std::size_t cylinders = 0, heads = 0, perTrack = 0;
    for (const D88Sector& s : FSectors) {
      cylinders = std::max<std::size_t>(cylinders, s.cylinder + 1u);
      heads = std::max<std::size_t>(heads, s.head + 1u);
      perTrack = std::max<std::size_t>(perTrack, s.number);
    }
    const std::size_t bytes = cylinders * heads * perTrack * sectorBytes;
    if (bytes > kMaxImageBytes) {
      FResult.damage = {FatFault::SectorsBeyondFloppy};
      return;
    }
    FResult.bytes = bytes;
    std::vector<bool> placed(bytes / sectorBytes);
    for (const D88Sector& s : FSectors) {
      const std::size_t index = (s.cylinder * heads + s.head) * perTrack + s.number - 1;
      if (placed[index]) continue;
      placed[index] = true;
      FResult.runs.push_back({index * sectorBytes, s.fileOffset, sectorBytes});
    }
    std::sort(FResult.runs.begin(), FResult.runs.end(),
              [](const DiskRun& a, const DiskRun& b) { return a.diskOffset < b.diskOffset; });
    MergeRuns();
  }

  // Sectors that follow one another both on the disk and in the file are
  // one run.
  void MergeRuns() {
    std::vector<DiskRun> merged;
    for (const DiskRun& run : FResult.runs) {
      if (!merged.empty() && merged.back().diskOffset + merged.back().bytes == run.diskOffset &&
          merged.back().fileOffset + merged.back().bytes == run.fileOffset) {
        merged.back().bytes += run.bytes;
      } else {
        merged.push_back(run);
      }
    }
    FResult.runs = std::move(merged);
  }

  FileBytes& FFile;
  std::uint64_t FBase;
  std::uint64_t FBytes;
  std::uint32_t FHeader;
  bool FCut;
  std::vector<D88Sector> FSectors;
  std::size_t FTotal = 0;
  bool FStopped = false;  // nothing more of the disk is read
  bool FNotFat = false;   // and none of it is used
  DiskLayout FResult{ImageFormat::D88, 0, {}, {}};
};

// Too short for its track table, but what there is of it says D88: a disk
// size that could hold the table, and track offsets past the table and
// inside that size.
bool LooksLikeCutD88(std::span<const std::uint8_t> file) {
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

std::vector<DiskLayout> ReadD88(FileBytes& file) {
  file.ReadAhead();
  std::vector<DiskLayout> disks;
  std::uint64_t base = 0;
  while (base < file.Size()) {
    const std::optional<std::uint32_t> header = D88HeaderAt(file, base);
    if (!header) {
      disks.back().damage = {FatFault::D88HoldsMore};
      break;
    }
    const std::uint64_t size = U32(file.At(base, kD88Header), 0x1C);
    const bool cut = size > file.Size() - base;
    disks.push_back(D88Disk(file, base, std::min(size, file.Size() - base), *header, cut).Read());
    base += size;
  }
  return disks;
}

}  // namespace

std::vector<DiskLayout> DisksIn(SectorDevice& device) {
  FileBytes file(device);
  const auto first = file.At(0, kD88Header);
  const std::vector<std::uint8_t> head(first.begin(), first.end());
  if (IsDim(head)) return {ReadDim(head, file.Size())};
  if (IsFdi(head)) return {ReadFdi(head, file.Size())};
  if (D88HeaderAt(file, 0)) return ReadD88(file);
  if (LooksLikeCutD88(head)) throw FatError(FatFault::D88HeaderCut);
  DiskLayout raw;
  AddRun(raw, 0, file.Size());
  return {raw};
}

namespace {

// Parts of a read that lie close together in the file.
struct Segment {
  std::uint64_t fileOffset;
  std::size_t outAt, bytes;
};

// What may lie between two parts of one read of the file: the record before
// a D88 sector, so that sectors in a row are one read.
constexpr std::uint64_t kGapReadAlong = 64;

void ReadSegments(SectorDevice& file, std::span<std::uint8_t> out,
                  const std::vector<Segment>& segments) {
  if (segments.size() == 1) {
    const Segment& s = segments.front();
    file.ReadAt(s.fileOffset, out.subspan(s.outAt, s.bytes));
    return;
  }
  const std::uint64_t start = segments.front().fileOffset;
  std::vector<std::uint8_t> along(segments.back().fileOffset + segments.back().bytes - start);
  file.ReadAt(start, along);
  for (const Segment& s : segments) {
    std::copy_n(along.begin() + static_cast<std::ptrdiff_t>(s.fileOffset - start), s.bytes,
                out.begin() + static_cast<std::ptrdiff_t>(s.outAt));
  }
}

}  // namespace

void DiskInFile::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  if (offset > FLayout.bytes || bytes.size() > FLayout.bytes - offset)
    throw DeviceError(FatFault::BeyondDiskEnd);
  std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
  const std::uint64_t end = offset + bytes.size();
  const auto& runs = FLayout.runs;
  auto run = std::upper_bound(runs.begin(), runs.end(), offset,
                              [](std::uint64_t at, const DiskRun& r) { return at < r.diskOffset; });
  if (run != runs.begin()) --run;
  std::vector<Segment> group;
  for (; run != runs.end() && run->diskOffset < end; ++run) {
    const std::uint64_t from = std::max(offset, run->diskOffset);
    const std::uint64_t to = std::min(end, run->diskOffset + run->bytes);
    if (from >= to) continue;
    const Segment next{run->fileOffset + (from - run->diskOffset),
                       static_cast<std::size_t>(from - offset),
                       static_cast<std::size_t>(to - from)};
    if (!group.empty()) {
      const std::uint64_t groupEnd = group.back().fileOffset + group.back().bytes;
      if (next.fileOffset < groupEnd || next.fileOffset - groupEnd > kGapReadAlong) {
        ReadSegments(*FFile, bytes, group);
        group.clear();
      }
    }
    group.push_back(next);
  }
  if (!group.empty()) ReadSegments(*FFile, bytes, group);
}

void DiskInFile::WriteAt(std::uint64_t, std::span<const std::uint8_t>) {
  throw DeviceError(FatFault::DiskInImageOnlyRead);
}

std::vector<DiskImage> DisksIn(std::span<const std::uint8_t> bytes) {
  const auto file = std::make_shared<MemoryDevice>(std::vector(bytes.begin(), bytes.end()));
  std::vector<DiskImage> disks;
  for (DiskLayout& layout : DisksIn(*file)) {
    DiskImage disk{layout.format, std::vector<std::uint8_t>(layout.bytes), layout.damage};
    DiskInFile(file, std::move(layout)).ReadAt(0, disk.sectors);
    disks.push_back(std::move(disk));
  }
  return disks;
}

}  // namespace vellisk::fat
