#pragma once
// Pieces written into the root directory of the FAT volume on a floppy image
// file or in a floppy drive (a block device). The medium is opened and its
// whole volume checked when the disk is at hand, once per disk, and closed
// with the piece, since the next disk is another medium. A medium that cannot
// take a piece (no disk, mounted or in use, no FAT volume, damaged, larger
// than a floppy) is a drive that cannot be queried: nothing is written, and
// the split asks whether to go on. A write-protected one cannot take the
// piece at all.
#include <functional>
#include <memory>
#include <string>

#include "core/piece_target.h"
#include "formats/fat/fat_writer.h"
#include "formats/fat/floppy_medium.h"

namespace vellisk {

class MediumTarget : public PieceTarget {
 public:
  MediumTarget(std::string path, std::string codePage);
  ~MediumTarget() override;

  TargetPiece Locate(const PlannedPiece& piece) override;
  FreeBytes FreeSpace(const TargetPiece& piece) override;
  bool PieceExists(const TargetPiece& piece) override;
  Opened<PieceWriter> Create(const TargetPiece& piece) override;
  std::unique_ptr<PieceReader> ReadBack(const TargetPiece& piece) override;

 private:
  void OpenDisk();

  std::string FPath;
  std::string FCodePage;
  std::string FTrouble;        // why the disk at hand cannot be used
  fat::FatReason FTroubleFat;  // the same, for a front end to word
  // The disk at hand, from Locate until its piece is created.
  std::unique_ptr<fat::SectorDevice> FDevice;
  std::unique_ptr<fat::VolumeWriter> FWriter;
  bool FWritable = false;
};

}  // namespace vellisk
