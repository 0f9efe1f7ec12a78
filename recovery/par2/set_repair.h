#pragma once
// Checks the piece files of a set against their PAR2 checksums as they are
// read, and rebuilds the pieces that are missing or damaged, as many as there
// are recovery slices, from those and all the other pieces. Pieces may be
// offered in any order; each is read once. Memory: a slice per recovery slice
// (its running sum) and one more (the piece being read, which joins the sums
// only once its MD5 has matched).
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recovery/par2/md5.h"
#include "recovery/par2/recovery_set.h"

namespace vellisk::par2 {

enum class PieceState { Unread, Verified, Damaged, Missing };

enum class Damage { None, TooShort, TooLong, WrongContent };

enum class RebuildKind {
  NothingLost,
  Rebuilt,
  NoRecoveryData,  // the set's PAR2 files hold no usable recovery slice
  TooManyLost,     // each recovery slice rebuilds one piece
  SeveralSlices,   // some piece spans several slices: not a layout written here
  Unsolvable,      // the recovery slices at hand do not tell the lost pieces apart
  RebuiltWrong,    // the result fails the piece's MD5
};

struct RebuildOutcome {
  RebuildKind kind = RebuildKind::NothingLost;
  // The pieces still lost (when nothing could be rebuilt) or those rebuilt,
  // by name.
  std::vector<std::string> pieces;
  // For each of `pieces` when rebuilt: its bytes, exactly as long as recorded.
  std::vector<Bytes> rebuilt;
  // How many lost pieces the recovery slices at hand could rebuild.
  std::size_t recoverable = 0;
};

// How many of the set's recovery slices a repair would use: those of the
// slice size, and no more than there are pieces.
std::size_t UsableRecoverySlices(const RecoverySet& set);

class SetRepair {
 public:
  // The set must outlive this object.
  explicit SetRepair(const RecoverySet& set);

  // Reads one piece: Begin, its bytes, End. Begin is false, and the bytes are
  // then not taken, when the set has no piece of that name.
  bool Begin(std::string_view name);
  void Update(ByteView bytes);
  Damage End();
  // A whole piece: Begin, its bytes, End.
  Damage Check(std::string_view name, ByteView bytes);
  void MarkMissing(std::string_view name);

  PieceState StateOf(std::string_view name) const;
  // Damaged, missing or never read, by name.
  std::vector<std::string> Lost() const;
  bool HasRecoveryData() const { return !FSums.empty(); }
  // Whether Rebuild would give back the lost pieces, before trying: as many
  // recovery slices as lost pieces, and of those some that tell them apart.
  bool CanRebuild() const;
  RebuildOutcome Rebuild();

 private:
  struct Sum {
    std::uint32_t exponent = 0;
    // The recovery slice, then with each verified piece's weighed slice added
    Bytes bytes;
  };

  bool OneSliceEach() const;
  // Each lost piece as a sum of weighed Sums, rows by lost piece and columns
  // by Sum; nothing when the Sums do not tell the lost pieces apart.
  std::optional<std::vector<std::vector<std::uint16_t>>> Solve(
      const std::vector<const FileEntry*>& lost) const;

  const RecoverySet& FSet;
  std::map<std::string, PieceState, std::less<>> FStates;
  // The place of each file's slice among the input slices, by name.
  std::map<std::string, std::uint32_t, std::less<>> FSliceIndex;
  std::vector<Sum> FSums;
  Bytes FPiece;  // the piece being read, up to a slice
  const FileEntry* FCurrent = nullptr;
  Md5 FMd5;
};

}  // namespace vellisk::par2
