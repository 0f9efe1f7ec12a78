#pragma once
// Checks the piece files of a set against their PAR2 checksums as they are
// read, and rebuilds the one piece that is missing or damaged from the
// recovery slice of exponent 0 and all the others. Pieces may be offered in
// any order; each is read once. Memory: two slices (the running sum and the
// piece being read, which joins the sum only once its MD5 has matched).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "transfer/par2/md5.h"
#include "transfer/par2/recovery_set.h"

namespace vellisk::par2 {

enum class PieceState { Unread, Verified, Damaged, Missing };

enum class Damage { None, TooShort, TooLong, WrongContent };

enum class RebuildKind {
  NothingLost,
  Rebuilt,
  NoRecoveryData,  // the set's PAR2 files hold no usable recovery slice
  TooManyLost,     // one recovery slice rebuilds one piece
  SeveralSlices,   // some piece spans several slices: not a layout written here
  RebuiltWrong,    // the result fails the piece's MD5
};

struct RebuildOutcome {
  RebuildKind kind = RebuildKind::NothingLost;
  // The pieces still lost (when nothing could be rebuilt) or the one rebuilt,
  // by name.
  std::vector<std::string> pieces;
  Bytes bytes;  // the rebuilt piece, exactly as long as recorded
};

class SetRepair {
 public:
  // The set must outlive this object.
  explicit SetRepair(const RecoverySet& set);

  // Reads one piece: Begin, its bytes, End. Begin is false, and the bytes are
  // then not taken, when the set has no piece of that name.
  bool Begin(std::string_view name);
  void Update(ByteView bytes);
  Damage End();
  void MarkMissing(std::string_view name);

  PieceState StateOf(std::string_view name) const;
  // Damaged, missing or never read, by name.
  std::vector<std::string> Lost() const;
  bool HasRecoveryData() const { return !FSum.empty(); }
  // Whether Rebuild would give back the lost piece, before trying.
  bool CanRebuild() const;
  RebuildOutcome Rebuild();

 private:
  bool OneSliceEach() const;

  const RecoverySet& FSet;
  std::map<std::string, PieceState, std::less<>> FStates;
  Bytes FSum;    // the recovery slice, then the sum with each verified piece
  Bytes FPiece;  // the piece being read, up to a slice
  const FileEntry* FCurrent = nullptr;
  Md5 FMd5;
};

}  // namespace vellisk::par2
