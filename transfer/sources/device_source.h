#pragma once
// A floppy drive's block device as a SOURCE. The disk in it changes between
// pieces, so the device is opened and read again whenever a piece is looked
// for, and closed straight after; a drive with no disk holds no pieces.
#include <memory>
#include <string>

#include "transfer/piece_source.h"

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
  std::unique_ptr<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) override;
  bool HoldsAt(const std::string&, const std::string&) override { return false; }

 private:
  void ReadDisk();
  FoundPiece AsOurs(FoundPiece inner);

  std::string FPath;
  std::string FCodePage;
  // The disk last read; none without one. Shared with the readers opened
  // from it, which read from its image and may outlive the next read.
  std::shared_ptr<PieceSource> FDisk;
};

}  // namespace vellisk
