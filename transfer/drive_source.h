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

  std::optional<FirstPiece> FindFirstPiece() override;
  std::optional<std::string> FindPiece(const std::string& pieceName) override;
  std::unique_ptr<PieceReader> Open(const std::string& place, const PieceSpan& span) override;
  // In the drive that the first piece was found in.
  bool IsPiecePath(const std::string& path, const std::string& pieceName) override;

 private:
  TransferInputs& FInputs;
  std::string FSearchedRoot;
};

}  // namespace vellisk
