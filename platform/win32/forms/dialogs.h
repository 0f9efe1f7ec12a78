#pragma once
// Modal dialogs as functions: the message dialog, the plain notice, and the
// open-file dialog component.
#include <string>

#include "platform/win32/forms/component.h"

namespace vcl {

enum class TMsgDlgType { mtWarning, mtError, mtConfirmation };
enum class TMsgDlgButtons { mbYesNo, mbOK };

// Text is UTF-8; a "\r" breaks the line. Returns IDYES, IDNO or IDOK for the
// button pressed (Esc answers No, or OK when OK is alone) and IDCANCEL when
// the title-bar close button closes it.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);

// A notice centred on the screen, captioned with the application title, with
// no icon and one OK button.
void ShowMessage(const std::string& text);

class TOpenDialog : public TComponent {
 public:
  using TComponent::TComponent;
  // True when the user confirms a name; FileName is then its full path. The
  // next run starts from the path last chosen.
  bool Execute();
  const std::string& FileName() const { return fileName_; }  // ANSI bytes
  void SetFileName(std::string ansi) { fileName_ = std::move(ansi); }
  void SetProperty(std::string_view name, const TPropertyValue& value) override;

 private:
  std::string filter_;  // UTF-8, "name|pattern|name|pattern"
  int filterIndex_ = 1;
  std::string fileName_;
};

}  // namespace vcl
