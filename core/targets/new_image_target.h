#pragma once
// Pieces written onto new blank floppy images, one image file per piece in a
// folder, named after the piece it holds ("photo.000.img"). No disk is
// changed between pieces: each piece gets a disk of its own. An existing
// file is never opened, let alone overwritten.
#include <string>
#include <vector>

#include "core/piece_target.h"
#include "formats/fat/disk_format.h"

namespace vellisk {

class NewImageTarget : public PieceTarget {
 public:
  // `folder` ends in a separator.
  NewImageTarget(std::string folder, fat::DiskKind kind, std::string codePage);

  // The free bytes of a blank disk of this kind.
  std::int64_t BlankFreeBytes() const { return FBlankFree; }
  // The images of `plan`'s pieces that are there already: the split must
  // not begin while any is.
  std::vector<std::string> ExistingImages(const PiecePlan& plan) const;
  std::string ImagePath(const std::string& pieceName) const;

  TargetPiece Locate(const PlannedPiece& piece) override;
  FreeBytes FreeSpace(const TargetPiece& piece) override;
  bool PieceExists(const TargetPiece& piece) override;
  Opened<PieceWriter> Create(const TargetPiece& piece) override;
  std::unique_ptr<PieceReader> ReadBack(const TargetPiece& piece) override;

 private:
  std::string FFolder;
  fat::DiskKind FKind;
  std::string FCodePage;
  std::int64_t FBlankFree = 0;
  std::uint32_t FSerial;
};

}  // namespace vellisk
