#pragma once
// Small piece sets in memory and their PAR2 files, for the PAR2 tests.
#include <cstdint>
#include <string>
#include <vector>

#include "recovery/par2/recovery_set.h"
#include "recovery/par2/set_reader.h"

namespace vellisk::test {

using par2::Bytes;

struct PieceBytes {
  std::string name;
  Bytes bytes;
};

// A set as the split makes it: STEM.000 opens with a 1024-byte header, then
// `dataPerPiece` bytes of a pseudo-random file of `fileBytes`, and so on.
std::vector<PieceBytes> MakePieces(const std::string& stem, std::size_t fileBytes,
                                   std::size_t dataPerPiece, unsigned seed);

struct Par2Files {
  Bytes index;
  Bytes recovery;                 // of exponent 0
  std::vector<Bytes> recoveries;  // every recovery file, by exponent
};

// Written by the set writer, fed in blocks of `block` bytes that run across
// the pieces' ends, with `recoveryCount` recovery slices.
Par2Files WritePar2(const std::vector<PieceBytes>& pieces, std::size_t block = 1000,
                    std::uint32_t recoveryCount = 1);

// The reader over the given files; a test looks at the outcome and faults.
par2::AssembledSet ReadSet(const std::vector<const Bytes*>& files,
                           par2::SetReader* reader = nullptr);

Bytes RandomBytes(std::size_t count, unsigned seed);

// Rewrites a packet's MD5 after a change to it, so that only the change is wrong.
void ResealPacketAt(Bytes& file, std::size_t offset);
// Offsets of the packets of a well-formed PAR2 file.
std::vector<std::size_t> PacketOffsets(const Bytes& file);
par2::PacketType TypeAt(const Bytes& file, std::size_t offset);

}  // namespace vellisk::test
