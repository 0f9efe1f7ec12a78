/*
 * Takes the bytes of all pieces as one stream in list order, hashes each piece and adds it to the
 * running recovery slices, so no piece is held whole. Every piece is one slice, padded with zeros
 * to the longest. With more than one recovery slice, GiveFirstBytes must be called for each piece
 * that has bytes before the first Write, as the weights depend on the order of the file ids. The
 * last piece seals the set, and only then can the index and recovery files be written.
 */
#include "recovery/par2/set_writer.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "recovery/par2/gf16.h"
#include "recovery/par2/xor_bytes.h"

namespace vellisk::par2 {
namespace {

// The longest piece rounded up to a multiple of four: 10 gives 12, 8 stays 8, and only empty
// pieces give 4. Names must differ because RecoverySet::Find and SetRepair look pieces up by name.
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

// A single recovery slice has exponent 0, which weighs all pieces alike, so FOrdered is true from
// the start and no first bytes are needed.
SetWriter::SetWriter(std::vector<PieceFile> pieces, std::uint32_t recoveryCount)
    : FPieces(std::move(pieces)),
      FSliceBytes(SliceBytesFor(FPieces)),
      FHashers(FPieces.size(), FileHasher(FSliceBytes)),
      FFinished(FPieces.size(), false),
      FFirstIds(FPieces.size()),
      FSliceIndex(FPieces.size(), 0),
      FOrdered(recoveryCount == 1) {
  if (recoveryCount == 0 || recoveryCount > kMostRecoverySlices)
    throw std::invalid_argument("recovery slices: " + std::to_string(recoveryCount));
  if (FPieces.size() > kInputConstants) throw std::invalid_argument("more pieces than PAR2 holds");
  // Zeros, because the pieces are added by XOR.
  FSums.assign(recoveryCount, Bytes(FSliceBytes, 0));
  FSet.sliceBytes = FSliceBytes;
  FSet.creator = std::string(kCreator);
  // Pieces of no bytes get none to write.
  for (std::size_t piece = 0; piece < FPieces.size(); ++piece) {
    if (FPieces[piece].length != 0) continue;
    // An empty piece still needs its id, or the order of the ids would never be complete. When all
    // pieces are empty, the set is sealed before the constructor ends.
    if (!FOrdered) GiveFirstBytes(piece, {});
    FinishPiece(piece);
  }
}

void SetWriter::GiveFirstBytes(std::size_t piece, ByteView bytes) {
  if (piece >= FPieces.size()) throw std::logic_error("a piece the set does not have");
  // A piece shorter than the hashed start must be given whole, since fewer bytes would yield
  // another id.
  if (bytes.size() != std::min(kFirstBytesHashed, FPieces[piece].length))
    throw std::invalid_argument("not the first bytes of " + FPieces[piece].name);
  FileDigests digests;
  digests.length = FPieces[piece].length;
  digests.md5First16k = Md5Of(bytes);
  FFirstIds[piece] = FileIdOf(digests, FPieces[piece].name);
  // Ordering waits for the last missing id and is done once.
  if (FOrdered || !std::all_of(FFirstIds.begin(), FFirstIds.end(),
                               [](const std::optional<Id>& id) { return id.has_value(); }))
    return;
  std::vector<std::size_t> order(FPieces.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  std::sort(order.begin(), order.end(),
            [&](std::size_t a, std::size_t b) { return IdLess(*FFirstIds[a], *FFirstIds[b]); });
  // A piece of no bytes has no slice, and takes no constant.
  std::uint32_t slice = 0;
  // These numbers must equal those SetRepair counts from the sealed set, so both sort by IdLess
  // and skip empty pieces. If the ids order the pieces 2, 0, 1 and piece 0 is empty, piece 2 gets
  // 0 and piece 1 gets 1.
  for (std::size_t k : order)
    if (FPieces[k].length != 0) FSliceIndex[k] = slice++;
  FOrdered = true;
}

// Exponent 0 weighs every slice by 1: XOR, without tables.
void SetWriter::Sum(std::size_t piece, std::uint64_t offset, ByteView bytes) {
  if (!FOrdered) throw std::logic_error("bytes before the first bytes of every piece");
  // The offset in the piece is also the offset in the slice, as each piece starts a slice of its
  // own.
  const auto at = static_cast<std::size_t>(offset);
  XorInto(std::span(FSums[0]).subspan(at), bytes);
  for (std::uint32_t exponent = 1; exponent < FSums.size(); ++exponent)
    GfScaler(InputFactor(FSliceIndex[piece], exponent)).AddInto(FSums[exponent], at, bytes);
}

void SetWriter::Write(ByteView bytes) {
  SkipFinishedPieces();
  while (!bytes.empty()) {
    if (Complete()) throw std::logic_error("bytes beyond the last piece");
    const std::uint64_t offset = FHashers[FCurrent].Length();
    // One call may span pieces: with lengths 5 and 3, a Write of 8 bytes is cut into 5 and 3.
    const std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(bytes.size(), FPieces[FCurrent].length - offset));
    // Comes before the hash, so that when Sum refuses for want of first bytes the hash has not
    // moved on.
    Sum(FCurrent, offset, bytes.first(count));
    FHashers[FCurrent].Update(bytes.first(count));
    bytes = bytes.subspan(count);
    if (FHashers[FCurrent].Length() == FPieces[FCurrent].length) FinishPiece(FCurrent);
    SkipFinishedPieces();
  }
}

void SetWriter::SkipFinishedPieces() {
  while (FCurrent < FPieces.size() && FFinished[FCurrent]) ++FCurrent;
}

void SetWriter::FinishPiece(std::size_t piece) {
  const FileDigests digests = FHashers[piece].Finish();
  const Id id = FileIdOf(digests, FPieces[piece].name);
  // Its weight was taken from its first bytes as given before.
  if (FFirstIds[piece] && *FFirstIds[piece] != id)
    throw std::runtime_error(FPieces[piece].name + " changed after its first bytes were read");
  FSet.files.push_back({id, FPieces[piece].name, digests});
  FFinished[piece] = true;
  // Files are added as they finish; SealSet puts them in id order after the last.
  if (++FDone == FPieces.size()) SealSet(FSet);
}

const RecoverySet& SetWriter::Set() const {
  if (!Complete()) throw std::logic_error("PAR2 data asked for before the last piece");
  return FSet;
}

void SetWriter::WriteIndex(ByteSink& sink) const {
  sink.Write(DescriptionPackets(Set()));
}

// The description first, so that a reader knows the slice size before the
// slice.
void SetWriter::WriteRecovery(ByteSink& sink, std::uint32_t exponent, bool described) const {
  // An exponent the writer did not make throws std::out_of_range before anything is written.
  const Bytes& slice = FSums.at(exponent);
  if (described) sink.Write(DescriptionPackets(Set()));
  // The start carries the checksum over the slice, so the slice must follow it unchanged.
  sink.Write(RecoverySliceStart(Set(), exponent, slice));
  sink.Write(slice);
}

}  // namespace vellisk::par2
