#pragma once
// The procedures' port on the real dialogs and the application's message loop.
#include "transfer/transfer_port.h"

namespace vellisk::ui {

class WindowTransferPort : public TransferPort {
 public:
  TModalResult MessageDlg(const std::string& text, TMsgDlgType kind, TMsgDlgButtons buttons,
                          TPrompt prompt) override;
  void ProcessMessages() override;
};

}  // namespace vellisk::ui
