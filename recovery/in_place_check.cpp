/*
 * Hashes pieces where they lie in an open file and compares length and MD5 with the recorded
 * digests. All pieces share one handle, whose position moves as they are read, so each begins with
 * a seek of its own. One piece that cannot be read ends the run and drops the matches found before
 * it, which keeps an unreadable file apart from one that merely differs.
 */
#include "recovery/in_place_check.h"

#include <optional>

#include "platform/files/files.h"
#include "recovery/par2/md5.h"
#include "recovery/piece_reading.h"

namespace vellisk {
namespace {

// MD5 of the piece's bytes, or nothing, with the system's reason, when the
// file cannot be read there.
std::optional<par2::Md5> HashInPlace(files::FileHandle file, files::FileIo& io,
                                     const PieceInPlace& piece, std::string& failure) {
  par2::Md5 md5;
  // These bytes count towards the MD5's length as well, so the recorded length must cover header
  // and data together.
  md5.Update(piece.ahead);
  BorrowedFileReader reader(file, io);
  const bool placed = files::FileSeek(file, piece.offset);
  if (placed && ReadInChunks(reader, piece.dataBytes,
                             [&](par2::ByteView bytes) { md5.Update(bytes); }) == piece.dataBytes) {
    return md5;
  }
  failure = reader.Failed() ? reader.Failure() : files::LastErrorText();
  // Callers need a reason even when the system has no text to give.
  if (failure.empty()) failure = "unreadable";
  return std::nullopt;
}

}  // namespace

InPlaceMatch MatchInPlace(files::FileHandle file, files::FileIo& io,
                          std::span<const PieceInPlace> pieces) {
  InPlaceMatch match{std::vector<bool>(pieces.size(), false), {}};
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const auto md5 = HashInPlace(file, io, pieces[k], match.failure);
    if (!md5) return {std::vector<bool>(pieces.size(), false), match.failure};
    const par2::FileDigests& recorded = *pieces[k].recorded;
    match.matched[k] = md5->Length() == recorded.length && md5->Finish() == recorded.md5;
  }
  return match;
}

}  // namespace vellisk
