#pragma once
// The program's modal dialogs as a user meets them: read the caption, the
// text, the icon and the buttons, then answer and wait until it has gone.
#include <windows.h>

#include <string>
#include <vector>

#include "tests/wine/robot/icon_match.h"

namespace robot {

struct ButtonFace {
  int id;
  std::wstring text;
};

struct DialogExpectation {
  std::wstring caption;
  std::wstring text;
  std::vector<ButtonFace> buttons;  // left to right; the first is the default
  IconKind icon = IconKind::kNone;
  bool ownedByMainWindow = true;
};

// How the user ends the dialog: a button, the Esc key or the title-bar close.
struct DialogAnswer {
  enum class Kind { kButton, kEscape, kClose, kLeaveOpen } kind = Kind::kButton;
  int buttonId = 0;
};

// The one dialog the program shows; throws when none comes within the
// timeout or when more than one is up.
HWND WaitForDialog(int timeoutMs);
// The program's dialog that has a control of this id (the shell's dialogs
// are known by one); `what` names it in the failure.
HWND WaitDialogWithControl(int controlId, const char* what, int timeoutMs);
void CheckDialog(HWND dialog, const DialogExpectation& expected);
void AnswerDialog(HWND dialog, const DialogAnswer& answer);
void WaitDialogGone(HWND dialog);
// Throws if the program shows any dialog within `periodMs`.
void ExpectNoDialog(int periodMs);
// Caption, text and buttons of every dialog of the program, for a log.
std::string DescribeDialogs();

}  // namespace robot
