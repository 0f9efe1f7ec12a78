#include "ui/window_port.h"

#include <windows.h>

#include "platform/win32/forms/application.h"
#include "platform/win32/forms/dialogs.h"

namespace vellisk::ui {
namespace {

static_assert(static_cast<int>(mrOk) == IDOK && static_cast<int>(mrCancel) == IDCANCEL &&
              static_cast<int>(mrYes) == IDYES && static_cast<int>(mrNo) == IDNO);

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

TModalResult WindowTransferPort::MessageDlg(const std::string& text, TMsgDlgType kind,
                                            TMsgDlgButtons buttons, TPrompt) {
  return static_cast<TModalResult>(vcl::MessageDlg(text, DialogType(kind),
                                                   buttons == TMsgDlgButtons::mbYesNo
                                                       ? vcl::TMsgDlgButtons::mbYesNo
                                                       : vcl::TMsgDlgButtons::mbOK));
}

void WindowTransferPort::ProcessMessages() {
  if (Application) Application->ProcessMessages();
}

}  // namespace vellisk::ui
