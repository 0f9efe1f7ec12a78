#pragma once
// Writes PAR2 data for a piece set: an index (NAME.par2) and a recovery
// file for each recovery slice, of exponents 0 to N-1, with which any N piece
// files can be rebuilt, whether missing or damaged. Every piece is one slice:
// the slice size is the longest piece's length rounded up to a multiple of 4.
// Exponent 0 weighs every slice by 1: its slice is the XOR of the pieces.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recovery/par2/recovery_names.h"
#include "recovery/par2/recovery_set.h"
#include "recovery/par2/streams.h"

namespace vellisk::par2 {

struct PieceFile {
  std::string name;  // the bare file name
  std::uint64_t length = 0;
};

// What the files say made them.
inline constexpr std::string_view kCreator = "Vellisk (piece sets across removable disks)";

// As many recovery slices as a set may have: each takes a disk of its own.
inline constexpr std::uint32_t kMostRecoverySlices = 100;

class SetWriter {
 public:
  // The pieces in the order their bytes will be given, and how many
  // recovery slices to make. Throws std::invalid_argument for no pieces, two
  // of the same name, or a count of recovery slices of 0 or beyond
  // kMostRecoverySlices.
  explicit SetWriter(std::vector<PieceFile> pieces, std::uint32_t recoveryCount = 1);

  // Beyond exponent 0 a piece's weight depends on its place in PAR2's order
  // of files, which is by the File IDs, and so on the first 16 KiB of every
  // piece: these come first, each piece's (or all of a shorter piece) once,
  // before any Write. A piece whose bytes then differ fails Complete's work
  // with std::runtime_error.
  bool NeedsFirstBytes() const { return !FOrdered; }
  void GiveFirstBytes(std::size_t piece, ByteView bytes);

  // The pieces' bytes, one piece after the other; a call may span pieces.
  // Throws std::logic_error for bytes beyond the last piece, or before the
  // first bytes that are needed.
  void Write(ByteView bytes);
  bool Complete() const { return FDone == FPieces.size(); }
  std::uint32_t RecoveryCount() const { return static_cast<std::uint32_t>(FSums.size()); }

  // Once Complete(), else std::logic_error. The set's recovery map stays
  // empty: the slices are written out by WriteRecovery.
  const RecoverySet& Set() const;
  void WriteIndex(ByteSink& sink) const;
  // The recovery file of that exponent, below RecoveryCount(): the
  // description, so that it serves without the index, then the slice; or,
  // not `described`, the slice alone.
  void WriteRecovery(ByteSink& sink, std::uint32_t exponent = 0, bool described = true) const;

 private:
  void Sum(std::size_t piece, std::uint64_t offset, ByteView bytes);
  void SkipFinishedPieces();
  void FinishPiece(std::size_t piece);

  std::vector<PieceFile> FPieces;
  std::size_t FCurrent = 0;  // the piece Write is at
  std::size_t FDone = 0;
  std::uint64_t FSliceBytes = 0;
  std::vector<FileHasher> FHashers;  // one for each piece
  std::vector<bool> FFinished;
  // Each piece's File ID from its first bytes, and its place among the
  // input slices (its constant), once every piece's first bytes are known.
  std::vector<std::optional<Id>> FFirstIds;
  std::vector<std::uint32_t> FSliceIndex;
  bool FOrdered = true;
  std::vector<Bytes> FSums;  // by exponent: the weighed sum of the slices so far
  RecoverySet FSet;
};

}  // namespace vellisk::par2
