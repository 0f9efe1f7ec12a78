/*
 * Adds files to the root directory of a volume, one at a time: Create, then Write as often as
 * needed, then Finish. File data goes to free clusters on the medium as it arrives, while the FAT
 * and the root directory change only in memory. Finish sends their changed sectors, found by
 * comparing with copies of what was last written. Until then the medium's own FAT and root know
 * nothing of the new file, so one given up halfway leaves them as they were.
 */
#include "formats/fat/fat_writer.h"

#include <algorithm>

#include "formats/fat/fat_directory.h"
#include "formats/fat/fat_table.h"
#include "platform/files/path_text.h"

namespace vellisk::fat {
namespace {

constexpr std::uint8_t kArchive = 0x20;
constexpr std::uint8_t kLowerBase = 0x08;
constexpr std::uint8_t kLowerExt = 0x10;
constexpr unsigned kMaxTail = 999999;
// Enough consecutive clusters to keep the number of writes small, small
// enough that a floppy drive is not kept waiting for one long write.
constexpr std::size_t kRunBytes = 64 * 1024;

void Put16(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value);
  at[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* at, std::uint32_t value) {
  Put16(at, value & 0xFFFF);
  Put16(at + 2, value >> 16);
}

std::vector<std::uint8_t> ShortEntry(const ShortName& name, std::uint8_t caseFlags,
                                     std::uint32_t dosTime) {
  // The zeros stand for cluster and size until PlaceEntries fills them in; one time stamp serves
  // for creation, last access and last write.
  std::vector<std::uint8_t> entry(kEntryBytes);
  std::copy(name.begin(), name.end(), entry.begin());
  entry[11] = kArchive;
  entry[12] = caseFlags;
  const std::uint32_t time = dosTime & 0xFFFF;
  const std::uint32_t date = dosTime >> 16;
  Put16(&entry[14], time);
  Put16(&entry[16], date);
  Put16(&entry[18], date);
  Put16(&entry[22], time);
  Put16(&entry[24], date);
  return entry;
}

// The long name's parts, last part first, as they precede the 8.3 entry.
std::vector<std::uint8_t> LongNameEntries(const std::u16string& name, std::uint8_t checksum) {
  // 13 characters need one part and leave no room for a closing 0; 14 need two, the second holding
  // one character, the 0 and eleven times 0xFFFF.
  const std::size_t parts = (name.size() + kCharsPerPart - 1) / kCharsPerPart;
  std::vector<std::uint8_t> entries;
  for (std::size_t part = parts; part >= 1; --part) {
    std::uint8_t entry[kEntryBytes] = {};
    // Two parts are numbered 0x42 and 0x01, the descending order LongName::Add expects.
    entry[0] = static_cast<std::uint8_t>(part | (part == parts ? kLastLongPart : 0));
    entry[11] = kLongNamePart;
    entry[13] = checksum;
    for (std::size_t i = 0; i < kCharsPerPart; ++i) {
      const std::size_t at = (part - 1) * kCharsPerPart + i;
      // The name ends with one 0, and the rest of its last part is 0xFFFF.
      const std::uint32_t c = at < name.size() ? name[at] : at == name.size() ? 0 : 0xFFFF;
      Put16(&entry[kCharOffsets[i]], c);
    }
    entries.insert(entries.end(), entry, entry + kEntryBytes);
  }
  return entries;
}

}  // namespace

// FWrittenFat and FWrittenRoot mirror the medium: Finish compares with them and Abandon returns to
// them. They are copied from FVolume, so it must be declared before them.
VolumeWriter::VolumeWriter(SectorDevice& device, CharEncoder encoder)
    : FDevice(device),
      FEncoder(std::move(encoder)),
      FVolume(ReadCheckedVolume(device)),
      FWrittenFat(FVolume.fat),
      FWrittenRoot(FVolume.root) {}

std::uint64_t VolumeWriter::FreeBytes() const {
  const VolumeLayout& layout = FVolume.layout;
  std::uint64_t free = 0;
  // Clusters of a file still being written count as used, because Allocate marks them in this same
  // FAT.
  for (std::uint32_t c = kFirstDataCluster; c < layout.clusterCount + kFirstDataCluster; ++c) {
    if (FatEntry(FVolume.fat, layout.fat12, c) == kFreeCluster) ++free;
  }
  return free * layout.clusterBytes;
}

// Long names match without regard to ASCII case; then the name's 8.3 form is sought among the
// stored ones, so a file without a long name is found too, and the volume label counts as taken.
bool VolumeWriter::Exists(std::string_view name) const {
  const std::string wanted = files::AsciiLowered(std::string(name));
  for (const DirEntry& entry : ParseDirectory(FVolume.root)) {
    if (!entry.longName.empty() && files::AsciiLowered(entry.longName) == wanted) return true;
  }
  const ShortNameBasis basis = BasisOf(name, FEncoder);
  // UniqueShortName gives a lossy basis a tail even when it is free, so an equal 8.3 name is no
  // clash.
  if (basis.lossy) return false;
  const std::vector<ShortName> inUse = ShortNamesInUse();
  return std::find(inUse.begin(), inUse.end(), basis.name) != inUse.end();
}

// Every 8.3 name of the root, the volume label's included, as stored.
std::vector<ShortName> VolumeWriter::ShortNamesInUse() const {
  std::vector<ShortName> names;
  for (std::size_t at = 0; at + kEntryBytes <= FVolume.root.size(); at += kEntryBytes) {
    const std::uint8_t* entry = &FVolume.root[at];
    if (entry[0] == kEndOfDirectory) break;
    if (entry[0] == kDeleted || (entry[11] & 0x3F) == kLongNamePart) continue;
    ShortName name;
    std::copy_n(entry, name.size(), name.begin());
    names.push_back(name);
  }
  return names;
}

ShortName VolumeWriter::UniqueShortName(const ShortNameBasis& basis, bool& tailed) const {
  const std::vector<ShortName> inUse = ShortNamesInUse();
  const auto free = [&](const ShortName& name) {
    return std::find(inUse.begin(), inUse.end(), name) == inUse.end();
  };
  tailed = basis.lossy || !free(basis.name);
  if (!tailed) return basis.name;
  for (unsigned n = 1; n <= kMaxTail; ++n) {
    const ShortName name = WithTail(basis, n);
    if (free(name)) return name;
  }
  throw FatError(FatFault::NoFreeShortName);
}

bool VolumeWriter::IsLongNamePart(std::size_t slot) const {
  const std::uint8_t* entry = &FVolume.root[slot * kEntryBytes];
  return entry[0] != kEndOfDirectory && entry[0] != kDeleted && (entry[11] & 0x3F) == kLongNamePart;
}

// Entries after the end marker are all free; a deleted entry is free too.
// A run never starts right after a long-name part: that part would name the
// new file.
std::size_t VolumeWriter::FreeSlots(std::size_t count) const {
  const std::size_t slots = FVolume.root.size() / kEntryBytes;
  std::size_t run = 0;
  bool pastEnd = false;
  for (std::size_t slot = 0; slot < slots; ++slot) {
    const std::uint8_t first = FVolume.root[slot * kEntryBytes];
    pastEnd = pastEnd || first == kEndOfDirectory;
    const bool free = pastEnd || first == kDeleted;
    const bool mayStart = slot == 0 || !IsLongNamePart(slot - 1);
    // Only the first slot of a run has to satisfy mayStart. For count 3 with slots 4, 5 and 6
    // free, run reaches 3 at slot 6 and the result is 6 + 1 - 3 = 4.
    run = free && (run > 0 || mayStart) ? run + 1 : 0;
    if (run == count) return slot + 1 - count;
  }
  throw FatError(FatFault::RootFull);
}

// Nothing reaches the medium here, and FOpen is set last, so a throw leaves no file open.
void VolumeWriter::Create(std::string_view name, std::uint32_t dosTime) {
  if (FOpen) throw FatError("another file is still being written");
  if (Exists(name)) throw FatError(FatFault::NameTaken);
  const ShortNameBasis basis = BasisOf(name, FEncoder);
  bool tailed = false;
  const ShortName shortName = UniqueShortName(basis, tailed);
  const bool longName = basis.NeedsLongName() || tailed;
  const std::uint8_t caseFlags =
      longName ? 0 : (basis.lowerBase ? kLowerBase : 0) | (basis.lowerExt ? kLowerExt : 0);
  FFile = NewFile{};
  // The checksum must cover the final 8.3 name, tail included, or LongName::For would drop the
  // long name.
  if (longName) FFile.entries = LongNameEntries(Utf16FromUtf8(name), ShortNameChecksum(shortName));
  const std::vector<std::uint8_t> entry = ShortEntry(shortName, caseFlags, dosTime);
  FFile.entries.insert(FFile.entries.end(), entry.begin(), entry.end());
  // A full root is refused here, before any data is written. The slot stays free until Finish,
  // because no second file can be created meanwhile.
  FFile.slot = FreeSlots(FFile.entries.size() / kEntryBytes);
  FCluster.clear();
  FRun.clear();
  FRunClusters = 0;
  FOpen = true;
}

void VolumeWriter::Write(std::span<const std::uint8_t> bytes) {
  if (!FOpen) throw FatError("no file is being written");
  // Compared by subtraction, since a sum of the sizes could wrap around. A refused call writes
  // nothing and leaves the file open.
  if (bytes.size() > UINT32_MAX - FFile.size) throw FatError(FatFault::FileTooLargeForFat);
  const std::size_t clusterBytes = FVolume.layout.clusterBytes;
  while (!bytes.empty()) {
    // With 1024-byte clusters, 1500 bytes send 1024 straight on and keep 476 in FCluster; the next
    // 600 first fill it up with 548 and leave 52.
    if (FCluster.empty() && bytes.size() >= clusterBytes) {
      WriteWholeClusters(bytes);
      continue;
    }
    const std::size_t taken = std::min(bytes.size(), clusterBytes - FCluster.size());
    FCluster.insert(FCluster.end(), bytes.begin(),
                    bytes.begin() + static_cast<std::ptrdiff_t>(taken));
    bytes = bytes.subspan(taken);
    FFile.size += static_cast<std::uint32_t>(taken);
    if (FCluster.size() == clusterBytes) {
      AddCluster(FCluster);
      FCluster.clear();
    }
  }
}

// The lowest free cluster from where the last one was found: a fresh disk
// fills front to back, so a file's clusters follow one another.
std::uint32_t VolumeWriter::Allocate() {
  const VolumeLayout& layout = FVolume.layout;
  // The modulo wraps from the last cluster to the first, so each one is tried once before the disk
  // counts as full.
  for (std::uint32_t i = 0; i < layout.clusterCount; ++i) {
    const std::uint32_t cluster =
        kFirstDataCluster + (FSearchFrom - kFirstDataCluster + i) % layout.clusterCount;
    if (FatEntry(FVolume.fat, layout.fat12, cluster) != kFreeCluster) continue;
    // The new cluster ends the chain before its predecessor points to it; a 0 in lastCluster or
    // firstCluster means the file has none yet.
    SetFatEntry(FVolume.fat, layout.fat12, cluster, EndOfChain(layout.fat12));
    if (FFile.lastCluster != 0) SetFatEntry(FVolume.fat, layout.fat12, FFile.lastCluster, cluster);
    if (FFile.firstCluster == 0) FFile.firstCluster = cluster;
    FFile.lastCluster = cluster;
    FSearchFrom = cluster;
    return cluster;
  }
  Abandon();
  throw FatError(FatFault::DiskFull);
}

// Clusters already written for the file stay free in the FAT on the medium.
void VolumeWriter::Abandon() {
  FVolume.fat = FWrittenFat;
  FVolume.root = FWrittenRoot;
  FOpen = false;
}

// Clusters 5, 6 and 9 give one write for 5 and 6 and start a new run at 9. Only the file's last
// cluster may come shorter than full, since FRun lays them end to end.
void VolumeWriter::AddCluster(std::span<const std::uint8_t> bytes) {
  const std::uint32_t cluster = Allocate();
  if (FRunClusters > 0 && cluster != FRunFirst + FRunClusters) WriteRun();
  if (FRunClusters == 0) FRunFirst = cluster;
  FRun.insert(FRun.end(), bytes.begin(), bytes.end());
  ++FRunClusters;
  if (FRun.size() >= kRunBytes) WriteRun();
}

// Whole clusters go from the caller's bytes to the medium, one write per run
// of consecutive clusters, without a copy: the split's data takes this way.
void VolumeWriter::WriteWholeClusters(std::span<const std::uint8_t>& bytes) {
  WriteRun();
  const std::size_t clusterBytes = FVolume.layout.clusterBytes;
  // Of 2500 bytes in 1024-byte clusters, 2048 go out here and 452 are left for Write to buffer.
  const std::size_t whole = bytes.size() / clusterBytes * clusterBytes;
  std::uint32_t runFirst = 0;
  std::uint32_t runClusters = 0;
  std::size_t runAt = 0;
  const auto writeRun = [&] {
    if (runClusters == 0) return;
    FDevice.WriteAt(FVolume.layout.ClusterOffset(runFirst),
                    bytes.subspan(runAt, std::size_t{runClusters} * clusterBytes));
    runClusters = 0;
  };
  for (std::size_t at = 0; at < whole; at += clusterBytes) {
    const std::uint32_t cluster = Allocate();
    if (runClusters > 0 && cluster != runFirst + runClusters) writeRun();
    if (runClusters == 0) {
      runFirst = cluster;
      runAt = at;
    }
    ++runClusters;
    if (std::size_t{runClusters} * clusterBytes >= kRunBytes) writeRun();
  }
  writeRun();
  FFile.size += static_cast<std::uint32_t>(whole);
  // Shortened only after the last run is out, as runAt counts from the old start.
  bytes = bytes.subspan(whole);
}

void VolumeWriter::WriteRun() {
  if (FRunClusters > 0) FDevice.WriteAt(FVolume.layout.ClusterOffset(FRunFirst), FRun);
  FRun.clear();
  FRunClusters = 0;
}

void VolumeWriter::WriteChangedSectors(std::size_t offset, const std::vector<std::uint8_t>& now,
                                       const std::vector<std::uint8_t>& before) {
  const std::size_t sector = FVolume.boot.sectorBytes;
  // Both vectors must be equally long. One changed byte rewrites its whole sector; an unchanged
  // sector costs no write.
  for (std::size_t at = 0; at < now.size(); at += sector) {
    const std::size_t length = std::min(sector, now.size() - at);
    const auto from = now.begin() + static_cast<std::ptrdiff_t>(at);
    if (std::equal(from, from + static_cast<std::ptrdiff_t>(length),
                   before.begin() + static_cast<std::ptrdiff_t>(at)))
      continue;
    FDevice.WriteAt(offset + at, std::span(now).subspan(at, length));
  }
}

// A slot past the end marker is used: the entry after the new ones becomes
// the end marker, so that nothing left beyond it can come back to life.
void VolumeWriter::PlaceEntries() {
  std::vector<std::uint8_t>& root = FVolume.root;
  const std::size_t at = FFile.slot * kEntryBytes;
  const std::size_t end = at + FFile.entries.size();
  bool pastEnd = false;
  // Has to look before the copy below overwrites the first bytes, or a covered end marker would go
  // unnoticed.
  for (std::size_t slot = at; slot < end; slot += kEntryBytes) {
    pastEnd = pastEnd || root[slot] == kEndOfDirectory;
  }
  std::copy(FFile.entries.begin(), FFile.entries.end(),
            root.begin() + static_cast<std::ptrdiff_t>(at));
  const std::size_t last = end - kEntryBytes;
  // The last new entry is the 8.3 one, which alone carries cluster and size.
  Put16(&root[last + 26], FFile.firstCluster);
  Put32(&root[last + 28], FFile.size);
  // Without pastEnd the next slot may hold a living file and is left alone.
  if (pastEnd && end < root.size()) root[end] = kEndOfDirectory;
}

void VolumeWriter::Finish() {
  if (!FOpen) throw FatError("no file is being written");
  // Closed before the first write, so after a failure the file cannot be written to or finished
  // again.
  FOpen = false;
  if (!FCluster.empty()) {
    // Whole sectors only: the rest of the last one is zero.
    const std::size_t sector = FVolume.boot.sectorBytes;
    // With 512-byte sectors, 476 bytes become 512; FFile.size keeps the 476 counted in Write.
    FCluster.resize((FCluster.size() + sector - 1) / sector * sector);
    AddCluster(FCluster);
    FCluster.clear();
  }
  WriteRun();
  // Has to follow AddCluster, which may only now give a small file its first cluster.
  PlaceEntries();
  const VolumeLayout& layout = FVolume.layout;
  // Data goes out first, then the FATs, then the root, so the entry is not sent before the
  // clusters and the chain it names. Each copy is compared with the one FWrittenFat, so the copies
  // must start out equal.
  for (std::uint32_t copy = 0; copy < FVolume.boot.fats; ++copy) {
    WriteChangedSectors(layout.fatOffset + copy * layout.fatBytes, FVolume.fat, FWrittenFat);
  }
  WriteChangedSectors(layout.rootOffset, FVolume.root, FWrittenRoot);
  FDevice.Flush();
  FWrittenFat = FVolume.fat;
  FWrittenRoot = FVolume.root;
}

}  // namespace vellisk::fat
