#include "transfer/par2/set_writer.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "transfer/par2/xor_bytes.h"

namespace vellisk::par2 {
namespace {

constexpr char kCreator[] = "Vellisk (piece sets across removable disks)";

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
  return std::string(stem) + ".vol0+1.par2";
}

SetWriter::SetWriter(std::vector<PieceFile> pieces)
    : FPieces(std::move(pieces)), FSliceBytes(SliceBytesFor(FPieces)), FHasher(FSliceBytes) {
  FSum.assign(FSliceBytes, 0);
  FSet.sliceBytes = FSliceBytes;
  FSet.creator = kCreator;
  SkipFinishedPieces();
}

void SetWriter::Write(ByteView bytes) {
  while (!bytes.empty()) {
    if (Complete()) throw std::logic_error("bytes beyond the last piece");
    const std::uint64_t offset = FHasher.Length();
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes.size(), FPieces[FCurrent].length - offset));
    FHasher.Update(bytes.first(count));
    XorInto(std::span(FSum).subspan(static_cast<std::size_t>(offset)), bytes.first(count));
    bytes = bytes.subspan(count);
    SkipFinishedPieces();
  }
}

// Also passes over pieces of no bytes, which get no Write of their own.
void SetWriter::SkipFinishedPieces() {
  while (!Complete() && FHasher.Length() == FPieces[FCurrent].length) FinishPiece();
}

void SetWriter::FinishPiece() {
  const FileDigests digests = FHasher.Finish();
  FSet.files.push_back(
      {FileIdOf(digests, FPieces[FCurrent].name), FPieces[FCurrent].name, digests});
  FHasher = FileHasher(FSliceBytes);
  if (++FCurrent == FPieces.size()) SealSet(FSet);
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
