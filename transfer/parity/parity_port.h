#pragma once
// The port of a split or restore while the recovery data takes one more
// disk: the number of disks a split announces counts that disk too, and
// "finished" waits until it is written, or read and the pieces checked.
#include "transfer/transfer_port.h"

namespace vellisk {

class ParityPort : public TransferPort {
 public:
  explicit ParityPort(TransferPort& inner) : FInner(inner) {}

  TModalResult MessageDlg(const TDialog& dialog) override;
  void ProcessMessages() override { FInner.ProcessMessages(); }
  void PieceProgress(std::int32_t pieceDone, std::int32_t pieceSize) override {
    FInner.PieceProgress(pieceDone, pieceSize);
  }

  // Whether the split reached its end and would have said so.
  bool FinishedHeld() const { return FFinishedHeld; }

 private:
  TransferPort& FInner;
  bool FFinishedHeld = false;
};

}  // namespace vellisk
