#include "ui/window_port.h"

#include "platform/win32/forms/application.h"
#include "platform/win32/forms/dialogs.h"

namespace vellisk::ui {

TModalResult WindowTransferPort::MessageDlg(const std::string& text, TMsgDlgType kind,
                                            TMsgDlgButtons buttons, TPrompt) {
  return vcl::MessageDlg(text, kind, buttons);
}

void WindowTransferPort::ProcessMessages() {
  if (Application) Application->ProcessMessages();
}

}  // namespace vellisk::ui
