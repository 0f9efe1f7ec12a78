/*
 * Packs and unpacks FAT entries as little-endian pairs of bytes, both functions finding the pair
 * through FatEntryOffset.
 */
#include "formats/fat/fat_table.h"

namespace vellisk::fat {

std::uint32_t FatEntry(std::span<const std::uint8_t> fat, bool fat12, std::uint32_t cluster) {
  const std::size_t at = FatEntryOffset(fat12, cluster);
  const std::uint32_t pair = fat[at] | fat[at + 1] << 8;
  if (!fat12) return pair;
  // Entries 2 and 3 lie in bytes 3 to 5: the even one is the low 12 bits of the pair at 3, the odd
  // one the high 12 bits of the pair at 4.
  return cluster % 2 == 1 ? pair >> 4 : pair & 0xFFF;
}

// Two FAT12 entries share the middle byte of three: the neighbour's nibble stays.
void SetFatEntry(std::span<std::uint8_t> fat, bool fat12, std::uint32_t cluster,
                 std::uint32_t value) {
  const std::size_t at = FatEntryOffset(fat12, cluster);
  std::uint32_t pair = value & 0xFFFF;
  if (fat12) {
    const std::uint32_t old = fat[at] | fat[at + 1] << 8;
    pair =
        cluster % 2 == 1 ? (old & 0x000F) | (value & 0xFFF) << 4 : (old & 0xF000) | (value & 0xFFF);
  }
  fat[at] = static_cast<std::uint8_t>(pair);
  fat[at + 1] = static_cast<std::uint8_t>(pair >> 8);
}

}  // namespace vellisk::fat
