#pragma once
// The procedures' port on the real dialogs and the application's message loop.
#include "core/transfer_port.h"

namespace vellisk::ui {

class WindowTransferPort : public TransferPort {
 public:
  // The window words every dialog as the design does (window_wording.h).
  TModalResult MessageDlg(const TDialog& dialog) override;
  void ProcessMessages() override;
  // A piece on a floppy takes most of a minute: the window must keep
  // answering Windows meanwhile, or it is marked as not responding.
  void PieceProgress(std::int32_t pieceDone, std::int32_t pieceSize) override;
};

}  // namespace vellisk::ui
