#pragma once
// A PAR2 recovery set as the writer makes it and the reader finds it: the
// slice size, each file with its checksums, and the recovery slices.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/par2/file_hasher.h"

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
// The header and exponent of a recovery slice packet; the slice follows it.
Bytes RecoverySliceStart(const RecoverySet& set, std::uint32_t exponent, ByteView slice);

bool IdLess(const Id& a, const Id& b);

}  // namespace vellisk::par2
