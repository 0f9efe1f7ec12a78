#pragma once
// A floppy drive's block device as a SOURCE. The disk in it changes between
// pieces, so the device is opened and its directories read again whenever a
// piece is looked for, and closed straight after; a piece opened is read
// from a copy of the whole disk taken then. A drive with no disk holds no
// pieces.
#include <memory>
#include <string>

#include "core/piece_source.h"

namespace vellisk {

class DeviceSource : public PieceSource {
 public:
  DeviceSource(std::string path, std::string codePage)
      : FPath(std::move(path)), FCodePage(std::move(codePage)) {}

  std::vector<std::string> Labels() const override { return {FPath}; }
  std::vector<FoundPiece> ListPieces() override;
  std::vector<FoundPiece> ListEndingIn(const std::string& ending) override;
  std::optional<FoundPiece> FindPiece(const std::string& pieceName) override;
  // From the disk read when the piece was found.
  Opened<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) override;
  bool HoldsAt(const std::string&, const std::string&) override { return false; }

 private:
  void ReadDisk();
  struct Snapshot {
    std::shared_ptr<PieceSource> disk;
    fat::FatReason failure;
  };
  Snapshot TakeSnapshot() const;
  FoundPiece AsOurs(FoundPiece inner);

  std::string FPath;
  std::string FCodePage;
  // The directories of the disk last looked at; none without one.
  std::shared_ptr<PieceSource> FDisk;
};

}  // namespace vellisk
