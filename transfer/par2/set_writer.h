#pragma once
// Writes PAR2 data for a piece set: an index (NAME.par2) and one recovery
// file holding the recovery slice of exponent 0, with which any one piece
// file can be rebuilt, whether missing or damaged. Every piece is one slice:
// the slice size is the longest piece's length rounded up to a multiple of 4.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/par2/recovery_set.h"
#include "transfer/par2/streams.h"

namespace vellisk::par2 {

struct PieceFile {
  std::string name;  // the bare file name
  std::uint64_t length = 0;
};

// Bytes of one piece, continuing where its earlier bytes ended.
struct PieceBytes {
  std::size_t piece = 0;  // its place in the list the writer was made with
  ByteView bytes;
};

// The names the files get beside pieces NAME.000, NAME.001...: `stem` is NAME.
std::string IndexFileName(std::string_view stem);
std::string RecoveryFileName(std::string_view stem);

class SetWriter {
 public:
  // The pieces in the order their bytes will be given. Throws
  // std::invalid_argument for no pieces or two of the same name.
  explicit SetWriter(std::vector<PieceFile> pieces);

  // The pieces' bytes, one piece after the other; a call may span pieces.
  // Throws std::logic_error for bytes beyond the last piece.
  void Write(ByteView bytes);
  // Bytes of several pieces at once, hashed side by side; std::logic_error
  // for bytes beyond a piece's end. Do not mix with Write.
  void WriteSideBySide(std::span<const PieceBytes> parts);
  // Takes over the pieces `other` finished and adds its sum: two writers of
  // the same pieces, each given some of them (on two threads), make one.
  // std::logic_error for another list of pieces or a piece given to both.
  void Absorb(SetWriter&& other);
  bool Complete() const { return FDone == FPieces.size(); }
  std::uint64_t SliceBytes() const { return FSliceBytes; }

  // Once Complete(), else std::logic_error. The set's recovery map stays
  // empty: the slice is written out by WriteRecovery.
  const RecoverySet& Set() const;
  void WriteIndex(ByteSink& sink) const;
  void WriteRecovery(ByteSink& sink) const;

 private:
  void SkipFinishedPieces();
  void FinishPiece(std::size_t piece);

  std::vector<PieceFile> FPieces;
  std::size_t FCurrent = 0;  // the piece Write is at
  std::size_t FDone = 0;
  std::uint64_t FSliceBytes = 0;
  std::vector<FileHasher> FHashers;  // one for each piece
  std::vector<bool> FFinished;
  Bytes FSum;  // the XOR of the slices so far
  RecoverySet FSet;
};

}  // namespace vellisk::par2
