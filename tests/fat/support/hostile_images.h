#pragma once
// Floppy images made byte by byte, for what no formatter writes: a root
// directory of any size, names that hold control bytes, headers that promise
// absurd sets, cluster chains that break or loop. Each is what a hostile or
// badly damaged disk can hand the reader.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fat/support/fat_images.h"

namespace vellisk::test {

struct RawFile {
  std::string shortName;  // the 11 bytes of the 8.3 name as stored: "X       000"
  std::string bytes;
  // Point at the clusters and size of the file before instead (`bytes` is not
  // used), as cross-linked entries do.
  bool sharesPrevious = false;
};

// A FAT12 volume of 512-byte sectors and clusters, 2,847 of them (as on a
// 1.44 MB disk), whose boot sector declares `rootEntries`. The files fill the
// root from its first entry and the data area from cluster 2, each chain in
// one run.
Image BuildFloppy(std::uint32_t rootEntries, const std::vector<RawFile>& files);

// A first piece: the 1024-byte header of a set of `fileName`, then `data`.
std::string FirstPiece(const std::string& fileName, std::int32_t fileSize, std::int32_t pieceSize,
                       const std::string& data = "");

// The 11 bytes of an 8.3 name: "X", "000" as "X       000".
std::string ShortName(const std::string& base, const std::string& ext);

// One "X.000" whose header promises 2,147,483,647 bytes in pieces of 1 byte.
Image HugeSetImage();

// A root of `rootEntries` entries, the first `firstPieces` of them first
// pieces of different sets ("S00000.000", "S00001.000", ...), each header
// promising `promised` pieces of 1 byte (and holding `dataBytes` of "s" after
// it; more than one piece's worth makes the first piece long). Each has
// clusters of its own where the disk has room for them all; otherwise all
// share the first one's chain, cross-linked.
constexpr std::int32_t kWideSetPieces = 100000;
Image WideRootImage(std::uint32_t rootEntries, std::size_t firstPieces,
                    std::int32_t promised = kWideSetPieces, std::size_t dataBytes = 1);

// A complete two-piece set of kControlTarget whose 8.3 names hold ESC "[7m"
// and BEL, in pieces of kControlPieceData bytes. The restore reads the pieces
// under these names and creates the file the header names.
inline const std::string kControlBase = "\x1b[7m\x07X";
inline const std::string kControlTarget = "REPORT.LZH";
inline const std::string kControlData = "0123456789";
constexpr std::int32_t kControlPieceData = 6;
Image ControlNameImage(bool withSecondPiece = true);

// A two-piece set of "X.LZH" whose second piece, "X.001", has five clusters
// of data; after its third cluster the chain breaks (the FAT marks the next
// cluster free) or loops back to the piece's first cluster.
enum class ChainFault { kBreaks, kLoops };
constexpr std::size_t kChainPieceBytes = 5 * 512;
constexpr std::size_t kChainReadable = 3 * 512;
std::string ChainSetData();  // the bytes of X.LZH
Image DamagedChainImage(ChainFault fault);

}  // namespace vellisk::test
