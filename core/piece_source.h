#pragma once
// Where the restore and `check` find the pieces of a set: the disk in the
// window's drive, a folder, a floppy image, several of these at once. A piece
// is found once and then opened by what was found.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/opened.h"
#include "core/piece_reader.h"
#include "core/piece_set.h"
#include "formats/fat/boot_sector.h"

namespace vellisk {

class PieceSource;

// A piece as a source found it.
struct FoundPiece {
  std::string name;   // as the source spells it
  std::string place;  // as messages show it: "A:\report.001", "a.img:report.001"
  // The source that holds it and its own reference to it (an entry's index);
  // nothing when a source fills in zeros for a piece that none holds.
  PieceSource* holder = nullptr;
  std::size_t entry = 0;
  bool Held() const { return holder != nullptr; }
};

class PieceSource {
 public:
  virtual ~PieceSource() = default;
  // The SOURCEs searched, as the user named them (shown when a piece is in
  // none of them).
  virtual std::vector<std::string> Labels() const = 0;
  // Every entry whose name ends in a piece extension, in the order the
  // directory lists them, from one scan of it.
  virtual std::vector<FoundPiece> ListPieces() = 0;
  // Every file whose name ends in `ending` (ASCII letter case ignored), as
  // ListPieces lists pieces: the PAR2 files of a set whose pieces are all
  // lost. Nothing from a source that lists only pieces.
  virtual std::vector<FoundPiece> ListEndingIn(const std::string& /*ending*/) { return {}; }
  // The piece of that bare name, or nothing. Letter case is ignored, as DOS
  // and Windows ignore it on the disks they wrote.
  virtual std::optional<FoundPiece> FindPiece(const std::string& pieceName) = 0;
  // Opens a piece found above; `span` says what is expected of it, so that a
  // source may fill in zeros for what is missing. Why not, when it cannot be
  // opened.
  virtual Opened<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) = 0;
  // Whether the piece of that bare name is, or would be, the file at `path`.
  virtual bool HoldsAt(const std::string& path, const std::string& pieceName) = 0;

  // The most pieces of one set that it can hold, when every disk is at hand;
  // nothing when a disk may still change between pieces, as in a drive.
  virtual std::optional<std::int64_t> MostPieces() { return std::nullopt; }
  // The entries its root directory has room for, were it a disk: an image
  // knows; a folder may be any floppy's root.
  virtual std::int64_t RootSlots() const { return fat::kMaxRootEntries; }
  // Pieces from `number` on that no SOURCE holds and that the restore fills
  // with zeros all at once, without a question per piece; nothing when piece
  // `number` is to be looked for as usual.
  virtual std::optional<PieceRun> ZeroFilledRun(const PiecePlan& /*plan*/,
                                                std::int32_t /*number*/) {
    return std::nullopt;
  }
};

// The first pieces (".000") among what a source lists, in its order.
std::vector<FoundPiece> FirstPieces(PieceSource& source);

}  // namespace vellisk
