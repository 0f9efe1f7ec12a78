#pragma once
// A PAR2 recovery set as the writer makes it and the reader finds it: the
// slice size, each file with its checksums, and the recovery slices.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recovery/par2/file_hasher.h"

namespace vellisk::par2 {

struct FileEntry {
  Id id{};
  std::string name;
  FileDigests digests;
};

struct RecoverySet {
  Id setId{};
  std::uint64_t sliceBytes = 0;
  // In PAR2's order: by File ID, read as a little-endian number.
  std::vector<FileEntry> files;
  // Slice data by exponent.
  std::map<std::uint32_t, Bytes> recovery;
  std::string creator;

  const FileEntry* Find(std::string_view name) const;
};

// Orders the files as PAR2 does and sets the recovery set id from them.
void SealSet(RecoverySet& set);

// The packets that describe the set (main, then each file's description and
// slice checksums, then the creator), as the index file holds them.
Bytes DescriptionPackets(const RecoverySet& set);
// The same packets with the descriptions of only some of the files, by their
// place in `set.files`: a part of the description, to be read together with
// the other parts.
Bytes DescriptionPart(const RecoverySet& set, std::span<const std::size_t> files);
// The header and exponent of a recovery slice packet; the slice follows it.
Bytes RecoverySliceStart(const RecoverySet& set, std::uint32_t exponent, ByteView slice);

bool IdLess(const Id& a, const Id& b);

// The sizes of the packets, known before any checksum is: for fitting the
// PAR2 files onto disks ahead of the split.
std::uint64_t MainPacketBytes(std::uint64_t files);
std::uint64_t FilePacketsBytes(std::string_view name,
                               std::uint64_t slices);  // description and checksums
std::uint64_t CreatorPacketBytes(std::string_view creator);
std::uint64_t RecoverySlicePacketBytes(std::uint64_t sliceBytes);

}  // namespace vellisk::par2
