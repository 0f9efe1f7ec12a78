/*
 * Finds a set's pieces once, in the constructor, and hashes each at the first question about it.
 * The answer stays in the piece's entry, so asking again reads nothing. The entries point into the
 * set's files, so the set must outlive the verifier as well as the source.
 */
#include "recovery/piece_verifier.h"

#include "recovery/par2/md5.h"
#include "recovery/piece_reading.h"

namespace vellisk {

PieceVerifier::PieceVerifier(PieceSource& source, const par2::RecoverySet& set) : FSource(source) {
  for (const par2::FileEntry& file : set.files) {
    const auto found = FSource.FindPiece(file.name);
    if (found && found->Held()) FPieces.emplace(found->place, Piece{&file, *found, std::nullopt});
  }
}

bool PieceVerifier::Verified(const std::string& place) {
  const auto piece = FPieces.find(place);
  return piece != FPieces.end() && Check(piece->second);
}

std::set<std::string> PieceVerifier::AllVerified() {
  std::set<std::string> places;
  for (auto& [place, piece] : FPieces)
    if (Check(piece)) places.insert(place);
  return places;
}

// One byte past the recorded length shows a piece that is too long.
bool PieceVerifier::Check(Piece& piece) {
  if (piece.verified) return *piece.verified;
  const par2::FileDigests& recorded = piece.file->digests;
  const auto reader = FSource.Open(piece.found, PieceSpan{});
  par2::Md5 md5;
  if (reader) {
    ReadInChunks(*reader, static_cast<std::int64_t>(recorded.length) + 1,
                 [&](par2::ByteView bytes) { md5.Update(bytes); });
  }
  // The order matters: a null reader ends the test before it is used. With 1000 bytes recorded, a
  // piece of 1200 is read to 1001 and fails on length.
  piece.verified = reader && !reader->Failed() && md5.Length() == recorded.length &&
                   md5.Finish() == recorded.md5;
  return *piece.verified;
}

std::set<std::string> VerifiedPlaces(PieceSource& source, const par2::RecoverySet& set) {
  return PieceVerifier(source, set).AllVerified();
}

}  // namespace vellisk
