#include "ui/window_port.h"

#include "platform/win32/forms/application.h"
#include "platform/win32/forms/dialogs.h"
#include "ui/window_wording.h"

namespace vellisk::ui {

TModalResult WindowTransferPort::MessageDlg(const TDialog& dialog) {
  return vcl::MessageDlg(WindowText(dialog), dialog.kind, dialog.buttons);
}

void WindowTransferPort::ProcessMessages() {
  if (Application) Application->ProcessMessages();
}

// After every block, so that input never waits long enough in the queue to
// reach the controls later, through the next dialog's message loop.
void WindowTransferPort::PieceProgress(std::int32_t, std::int32_t) {
  if (Application) Application->KeepResponsive();
}

}  // namespace vellisk::ui
