#pragma once
// The pieces on the disk in the chosen drive: the window's piece source. The
// drive list is read again for every piece, since the user may change it
// between disks.
#include "transfer/piece_source.h"
#include "transfer/transfer_port.h"

namespace vellisk {

class DriveSource : public PieceSource {
 public:
  explicit DriveSource(TransferInputs& inputs) : FInputs(inputs) {}

  std::optional<std::string> FindFirstPiece() override;
  std::optional<std::string> FindPiece(const std::string& pieceName) override;
  std::unique_ptr<PieceReader> Open(const std::string& place, const PieceSpan& span) override;

 private:
  TransferInputs& FInputs;
};

}  // namespace vellisk
