#pragma once
// Directory entries as another tool (or a hand) leaves them, which fsck.fat
// finds damaged or odd but a check of the chains alone lets through: names
// that only start like "." or "..", and long-name parts that no file ends.
#include <cstdint>
#include <string>

#include "tests/fat/support/fat_images.h"

namespace vellisk::test {

constexpr std::size_t kEntry = 32;

// The 32 bytes of a long-name entry holding `text` (13 characters at most)
// as part `order` (0x40 added for the last part), for the 8.3 name whose
// 11 stored bytes are `shortName`.
std::string LongNamePart(std::uint8_t order, const std::string& shortName, const std::string& text);
void PutEntry(Image& image, std::size_t at, const std::string& entry);
void Rename(Image& image, std::size_t entryOffset, const std::string& elevenBytes);
// Where the folder of root entry `entryOffset` starts (its first cluster).
std::size_t FolderOffset(const Image& image, std::size_t entryOffset);

// A 1.44 MB image holding a.txt and a folder SUB (with inner.txt) made by
// mkfs.fat and mtools.
Image WithFolder();
// SUB renamed ".       X" and its cluster marked free in both FATs: only the
// first byte says ".", and the folder's cluster looks free to take.
Image FolderPosingAsDot();
// a.txt, then a long-name part "evil.txt" made for `shortName`, then a
// deleted entry: the part names whatever comes to stand after it. With
// `last` false it is a lone fragment, not the start of a long name.
Image LongNameBeforeAFreeSlot(const std::string& shortName, bool last = true);

}  // namespace vellisk::test
