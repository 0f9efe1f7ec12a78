/*
 * Builds PAR2 test data in memory and takes it apart again. A pseudo-random file is split into
 * pieces, the pieces are run through the set writer, and the resulting index and recovery files
 * are handed to the reader or searched for packets to damage. Contents depend only on the seed and
 * sizes, so a failure repeats. The packet helpers rely on fixed header offsets: length at 8, MD5
 * at 16, type at 48.
 */
#include "tests/par2/support/par2_fixture.h"

#include <algorithm>
#include <random>
#include <stdexcept>

#include "recovery/par2/set_writer.h"

namespace vellisk::test {

Bytes RandomBytes(std::size_t count, unsigned seed) {
  std::mt19937 random(seed);
  Bytes bytes(count);
  for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random());
  return bytes;
}

std::vector<PieceBytes> MakePieces(const std::string& stem, std::size_t fileBytes,
                                   std::size_t dataPerPiece, unsigned seed) {
  const Bytes file = RandomBytes(fileBytes, seed);
  std::vector<PieceBytes> pieces;
  std::size_t at = 0;
  // Runs at least once, so an empty file still gives one piece, the header alone. dataPerPiece
  // must not be 0, or the loop would not end.
  do {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%.3zu", pieces.size());
    Bytes bytes;
    if (pieces.empty()) bytes = RandomBytes(1024, seed + 1);  // stands for the header
    const std::size_t take = std::min(dataPerPiece, fileBytes - at);
    bytes.insert(bytes.end(), file.begin() + at, file.begin() + at + take);
    at += take;
    pieces.push_back({stem + suffix, std::move(bytes)});
  } while (at < fileBytes);
  return pieces;
}

Par2Files WritePar2(const std::vector<PieceBytes>& pieces, std::size_t block,
                    std::uint32_t recoveryCount) {
  std::vector<par2::PieceFile> files;
  Bytes all;
  for (const PieceBytes& piece : pieces) {
    files.push_back({piece.name, piece.bytes.size()});
    all.insert(all.end(), piece.bytes.begin(), piece.bytes.end());
  }
  par2::SetWriter writer(files, recoveryCount);
  // PAR2 describes a file by the MD5 of its first 16384 bytes as well as of the whole, so the
  // openings are given before the data is streamed. A shorter piece gives all it has.
  for (std::size_t k = 0; writer.NeedsFirstBytes(); ++k) {
    const Bytes& bytes = pieces[k].bytes;
    writer.GiveFirstBytes(k,
                          par2::ByteView(bytes).first(std::min<std::size_t>(bytes.size(), 16384)));
  }
  for (std::size_t at = 0; at < all.size(); at += block)
    writer.Write(par2::ByteView(all).subspan(at, std::min(block, all.size() - at)));
  par2::MemorySink index;
  writer.WriteIndex(index);
  Par2Files written{index.Bytes(), {}, {}};
  for (std::uint32_t exponent = 0; exponent < recoveryCount; ++exponent) {
    par2::MemorySink recovery;
    writer.WriteRecovery(recovery, exponent);
    written.recoveries.push_back(recovery.Bytes());
  }
  // Needs a recoveryCount of at least 1, or there is no first element.
  written.recovery = written.recoveries.front();
  return written;
}

par2::AssembledSet ReadSet(const std::vector<const Bytes*>& files, par2::SetReader* reader) {
  par2::SetReader own;
  if (!reader) reader = &own;
  for (std::size_t i = 0; i < files.size(); ++i)
    reader->Parse(*files[i], "file" + std::to_string(i) + ".par2");
  return reader->Assemble();
}

std::vector<std::size_t> PacketOffsets(const Bytes& file) {
  std::vector<std::size_t> offsets;
  for (std::size_t at = 0; at + par2::kPacketHeaderBytes <= file.size();) {
    offsets.push_back(at);
    const std::uint64_t length = par2::ReadLe(file, at + 8, 8);
    // Without this a length of 0 would hold the loop at the same offset for good.
    if (length < par2::kPacketHeaderBytes) throw std::runtime_error("not a well-formed PAR2 file");
    at += static_cast<std::size_t>(length);
  }
  return offsets;
}

par2::PacketType TypeAt(const Bytes& file, std::size_t offset) {
  return par2::TypeOfTag(par2::ByteView(file).subspan(offset + 48, 16));
}

void ResealPacketAt(Bytes& file, std::size_t offset) {
  const std::uint64_t length = par2::ReadLe(file, offset + 8, 8);
  // The MD5 covers the packet from byte 32 to its end. The length is raised to at least 32, so a
  // stated 16 leaves nothing to hash instead of wrapping round, and is capped at what is left of
  // the file.
  const std::size_t end = static_cast<std::size_t>(
      std::min<std::uint64_t>(file.size() - offset, std::max<std::uint64_t>(length, 32)));
  const par2::Md5Digest md5 = par2::Md5Of(par2::ByteView(file).subspan(offset + 32, end - 32));
  std::copy(md5.begin(), md5.end(), file.begin() + offset + 16);
}

}  // namespace vellisk::test
