/*
 * Hashes the pieces as their bytes arrive and XORs them into one slice-sized sum, which is the
 * recovery slice once the last piece is finished. A piece's hasher also keeps its position: its
 * length so far is the offset in the sum where the next bytes go. Write, WriteSideBySide and
 * Absorb all end a piece through FinishPiece, and the last one seals the set, after which the
 * index and recovery file can be written.
 */
#include "transfer/par2/set_writer.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "transfer/par2/xor_bytes.h"

namespace vellisk::par2 {
namespace {

constexpr char kCreator[] = "Vellisk (piece sets across removable disks)";

// Checks the list, then rounds the longest length up to a multiple of 4: 10 gives (10 + 3) / 4 * 4
// = 12, and 12 stays 12.
std::uint64_t SliceBytesFor(const std::vector<PieceFile>& pieces) {
  if (pieces.empty()) throw std::invalid_argument("no piece files");
  std::set<std::string> names;
  for (const PieceFile& piece : pieces)
    if (!names.insert(piece.name).second)
      throw std::invalid_argument("two pieces named " + piece.name);
  std::uint64_t longest = 0;
  for (const PieceFile& piece : pieces) longest = std::max(longest, piece.length);
  // A slice of no bytes is no slice; an all-empty set still gets the smallest.
  return std::max<std::uint64_t>(4, (longest + 3) / 4 * 4);
}

}  // namespace

std::string IndexFileName(std::string_view stem) {
  return std::string(stem) + ".par2";
}

std::string RecoveryFileName(std::string_view stem) {
  // In PAR2 names, vol0+1 means that the first exponent is 0 and that there is one slice.
  return std::string(stem) + ".vol0+1.par2";
}

// Members are initialised in the order the class declares them: FPieces must stay before
// FSliceBytes, and both before FHashers, since each is computed from the earlier ones.
SetWriter::SetWriter(std::vector<PieceFile> pieces)
    : FPieces(std::move(pieces)),
      FSliceBytes(SliceBytesFor(FPieces)),
      FHashers(FPieces.size(), FileHasher(FSliceBytes)),
      FFinished(FPieces.size(), false) {
  FSum.assign(FSliceBytes, 0);
  // If all pieces are empty, the loop below already seals the set, so the slice size has to be in
  // place first.
  FSet.sliceBytes = FSliceBytes;
  FSet.creator = kCreator;
  // Pieces of no bytes get none to write.
  for (std::size_t piece = 0; piece < FPieces.size(); ++piece)
    if (FPieces[piece].length == 0) FinishPiece(piece);
}

void SetWriter::Write(ByteView bytes) {
  SkipFinishedPieces();
  while (!bytes.empty()) {
    if (Complete()) throw std::logic_error("bytes beyond the last piece");
    const std::uint64_t offset = FHashers[FCurrent].Length();
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes.size(), FPieces[FCurrent].length - offset));
    FHashers[FCurrent].Update(bytes.first(count));
    // Each piece starts at byte 0 of the sum. A shorter piece needs no padding step, as XOR with
    // zeros changes nothing.
    XorInto(std::span(FSum).subspan(static_cast<std::size_t>(offset)), bytes.first(count));
    bytes = bytes.subspan(count);
    if (FHashers[FCurrent].Length() == FPieces[FCurrent].length) FinishPiece(FCurrent);
    // The next piece may be an empty one, finished since construction; without this step it would
    // be finished and counted twice. With pieces of 3, 0 and 5 bytes, a call with 6 bytes gives 3
    // to the first and 3 to the last.
    SkipFinishedPieces();
  }
}

void SetWriter::WriteSideBySide(std::span<const PieceBytes> parts) {
  std::vector<FileHasher*> hashers;
  std::vector<ByteView> bytes;
  for (const PieceBytes& part : parts) {
    if (part.piece >= FPieces.size()) throw std::logic_error("a piece the set does not have");
    // Offsets are read before any hasher moves on, so a piece may appear only once in a call.
    const std::uint64_t offset = FHashers[part.piece].Length();
    if (part.bytes.size() > FPieces[part.piece].length - offset)
      throw std::logic_error("bytes beyond the end of " + FPieces[part.piece].name);
    XorInto(std::span(FSum).subspan(static_cast<std::size_t>(offset)), part.bytes);
    hashers.push_back(&FHashers[part.piece]);
    bytes.push_back(part.bytes);
  }
  FileHasher::UpdateSideBySide(hashers, bytes);
  for (const PieceBytes& part : parts) {
    // An empty part for a piece already finished passes the length test too, and must not be
    // counted again.
    if (!FFinished[part.piece] && FHashers[part.piece].Length() == FPieces[part.piece].length)
      FinishPiece(part.piece);
  }
}

void SetWriter::Absorb(SetWriter&& other) {
  const auto same = [](const PieceFile& a, const PieceFile& b) {
    return a.name == b.name && a.length == b.length;
  };
  if (!std::equal(FPieces.begin(), FPieces.end(), other.FPieces.begin(), other.FPieces.end(), same))
    throw std::logic_error("PAR2 data of another set of pieces");
  for (std::size_t piece = 0; piece < FPieces.size(); ++piece) {
    // Both writers finished the empty pieces when they were made, and what the other never started
    // has nothing to take over.
    if (FPieces[piece].length == 0 || other.FHashers[piece].Length() == 0) continue;
    if (FHashers[piece].Length() != 0) throw std::logic_error(FPieces[piece].name + " given twice");
    FHashers[piece] = std::move(other.FHashers[piece]);
    // Enters the piece in this writer's own set and count, which may seal the set.
    if (other.FFinished[piece]) FinishPiece(piece);
  }
  // XOR does not depend on order, so the two partial sums join into the one a single writer would
  // have made.
  XorInto(FSum, other.FSum);
}

void SetWriter::SkipFinishedPieces() {
  while (FCurrent < FPieces.size() && FFinished[FCurrent]) ++FCurrent;
}

// Must run once for each piece, as FDone counts the calls. Files are added in the order they
// finish; SealSet puts them into PAR2's order.
void SetWriter::FinishPiece(std::size_t piece) {
  const FileDigests digests = FHashers[piece].Finish();
  FSet.files.push_back({FileIdOf(digests, FPieces[piece].name), FPieces[piece].name, digests});
  FFinished[piece] = true;
  if (++FDone == FPieces.size()) SealSet(FSet);
}

const RecoverySet& SetWriter::Set() const {
  if (!Complete()) throw std::logic_error("PAR2 data asked for before the last piece");
  return FSet;
}

void SetWriter::WriteIndex(ByteSink& sink) const {
  sink.Write(DescriptionPackets(Set()));
}

// The description again, so that the recovery file serves without the index;
// first, so that a reader knows the slice size before the slice.
void SetWriter::WriteRecovery(ByteSink& sink) const {
  sink.Write(DescriptionPackets(Set()));
  sink.Write(RecoverySliceStart(Set(), 0, FSum));
  sink.Write(FSum);
}

}  // namespace vellisk::par2
