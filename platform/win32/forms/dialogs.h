#pragma once
// Modal dialogs as functions: the message dialog, the plain notice, and the
// open-file dialog component.
#include <string>

#include "platform/dialog_types.h"
#include "platform/win32/forms/component.h"

namespace vcl {

using vellisk::TModalResult;
using vellisk::TMsgDlgButtons;
using vellisk::TMsgDlgType;

// Text is UTF-8; a "\r" breaks the line. Returns mrYes, mrNo or mrOk for the
// button pressed (Esc answers No, or OK when OK is alone) and mrCancel when
// the title-bar close button closes it.
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);

// A notice centred on the screen, captioned with the application title, with
// no icon and one OK button.
void ShowMessage(const std::string& text);

class TOpenDialog : public TComponent {
 public:
  using TComponent::TComponent;
  // True when the user confirms a name; FileName is then its full path. The
  // next run starts from the path last chosen.
  bool Execute();
  const std::string& FileName() const { return FFileName; }  // ANSI bytes
  void SetFileName(std::string ansi) { FFileName = std::move(ansi); }
  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 private:
  std::string FFilter;  // UTF-8, "name|pattern|name|pattern"
  int FFilterIndex = 1;
  std::string FFileName;
};

}  // namespace vcl
