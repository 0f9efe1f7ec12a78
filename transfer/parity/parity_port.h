#pragma once
// The port of a split or restore while the recovery data takes more disks:
// the number of disks a split announces counts those too, and "finished"
// waits until they are written, or read and the pieces checked.
#include <functional>

#include "transfer/transfer_port.h"

namespace vellisk {

class ParityPort : public TransferPort {
 public:
  // `extraDisks` is asked when the count is announced, once the plan is made.
  using ExtraDisks = std::function<std::int32_t()>;
  explicit ParityPort(
      TransferPort& inner, ExtraDisks extraDisks = [] { return 1; })
      : FInner(inner), FExtraDisks(std::move(extraDisks)) {}

  TModalResult MessageDlg(const TDialog& dialog) override;
  void ProcessMessages() override { FInner.ProcessMessages(); }
  void PieceProgress(std::int32_t pieceDone, std::int32_t pieceSize) override {
    FInner.PieceProgress(pieceDone, pieceSize);
  }
  void PieceVerified(std::int64_t disk, const std::string& place) override {
    FInner.PieceVerified(disk, place);
  }

  // Whether the split reached its end and would have said so.
  bool FinishedHeld() const { return FFinishedHeld; }

 private:
  TransferPort& FInner;
  ExtraDisks FExtraDisks;
  bool FFinishedHeld = false;
};

}  // namespace vellisk
