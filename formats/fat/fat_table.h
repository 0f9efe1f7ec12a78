#pragma once
// Entries of a File Allocation Table, 12 or 16 bits wide. The caller keeps
// `cluster` inside the table (LayoutOf checked its size against the clusters).
#include <cstdint>
#include <span>

namespace vellisk::fat {

constexpr std::uint32_t kFreeCluster = 0;

std::uint32_t FatEntry(std::span<const std::uint8_t> fat, bool fat12, std::uint32_t cluster);
void SetFatEntry(std::span<std::uint8_t> fat, bool fat12, std::uint32_t cluster,
                 std::uint32_t value);

inline std::uint32_t EndOfChain(bool fat12) {
  return fat12 ? 0xFFF : 0xFFFF;
}
inline bool EndsChain(bool fat12, std::uint32_t value) {
  return value >= (fat12 ? 0xFF8u : 0xFFF8u);
}
inline bool MarksBadCluster(bool fat12, std::uint32_t value) {
  return value == (fat12 ? 0xFF7u : 0xFFF7u);
}
// Byte offset, inside the table, of the first byte of a cluster's entry; a
// FAT12 entry also touches the byte after it.
inline std::size_t FatEntryOffset(bool fat12, std::uint32_t cluster) {
  return fat12 ? cluster + cluster / 2 : std::size_t{cluster} * 2;
}

}  // namespace vellisk::fat
