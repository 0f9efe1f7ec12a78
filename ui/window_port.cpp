#include "ui/window_port.h"

#include "platform/win32/forms/application.h"
#include "platform/win32/forms/dialogs.h"

namespace vellisk::ui {
namespace {

vcl::TMsgDlgType DialogType(TMsgDlgType kind) {
  switch (kind) {
    case TMsgDlgType::mtWarning:
      return vcl::TMsgDlgType::mtWarning;
    case TMsgDlgType::mtError:
      return vcl::TMsgDlgType::mtError;
    case TMsgDlgType::mtConfirmation:
      break;
  }
  return vcl::TMsgDlgType::mtConfirmation;
}

}  // namespace

int WindowTransferPort::MessageDlg(const std::string& text, TMsgDlgType kind,
                                   TMsgDlgButtons buttons) {
  return vcl::MessageDlg(text, DialogType(kind),
                         buttons == TMsgDlgButtons::mbYesNo ? vcl::TMsgDlgButtons::mbYesNo
                                                            : vcl::TMsgDlgButtons::mbOK);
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
