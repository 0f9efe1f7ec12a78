#pragma once
// The split and the restore, with the transfer state they share. The window
// owns one instance and calls the two click handlers from its buttons.
#include "transfer/transfer_port.h"

namespace vellisk {

class PieceTransfer {
 public:
  PieceTransfer(TransferPort& port, TransferInputs& inputs);
  PieceTransfer(const PieceTransfer&) = delete;
  PieceTransfer& operator=(const PieceTransfer&) = delete;

  // Each runs to its end, talking through the port; EFOpenError and
  // EFCreateError (platform/exceptions.h) leave them for the default display.
  void btnSaveClick();
  void btnRestoreClick();

  // True while either procedure runs. The procedures share one state, so a
  // click that arrives meanwhile (the window pumps messages between pieces)
  // is ignored.
  bool Busy() const;

  // (private state and operations are added by the engine's owner)
};

}  // namespace vellisk
