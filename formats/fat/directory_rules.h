#pragma once
// What `fsck.fat -n` asks of the entries of one directory, beyond their
// chains: names it can show, true "." and ".." entries only at the head of a
// folder, long-name parts that end at a file, nothing after the end marker.
// A directory that breaks any of it is refused with FatError and its reason.
#include <cstdint>
#include <span>

namespace vellisk::fat {

// Where a directory sits: the root, or a folder at `own` whose parent is at
// `parent` (0 for the root).
struct DirectoryPlace {
  bool root = true;
  std::uint32_t own = 0;
  std::uint32_t parent = 0;
};

void CheckDirectoryEntries(std::span<const std::uint8_t> region, const DirectoryPlace& place);

}  // namespace vellisk::fat
