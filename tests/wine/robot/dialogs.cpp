/*
 * Waits for the program's dialogs, compares them with what a scenario expects and answers them.
 * WaitForDialog or WaitDialogWithControl yields the handle that the other functions take.
 * CheckDialog reads the dialog without changing it, AnswerDialog only posts the input, and
 * WaitDialogGone then confirms that the dialog closed. No handle is kept here between calls.
 */
#include "tests/wine/robot/dialogs.h"

#include <algorithm>

#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/program_windows.h"
#include "tests/wine/robot/robot_text.h"
#include "tests/wine/robot/wait.h"

namespace robot {
namespace {

constexpr int kMessageTextId = 0xFFFF;

struct ShownButton {
  int x;
  ButtonFace face;
};

// Child windows come in z-order, so the left edge is kept with each button and sorted on, to give
// the order a user sees. The type test leaves out check boxes and group boxes, which also have the
// class Button.
std::vector<ButtonFace> ShownButtons(HWND dialog) {
  std::vector<ShownButton> shown;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
    if (!IsWindowVisible(child) || ClassName(child) != L"Button") continue;
    if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) continue;
    RECT box;
    GetWindowRect(child, &box);
    shown.push_back({box.left, {GetDlgCtrlID(child), WindowText(child)}});
  }
  std::sort(shown.begin(), shown.end(),
            [](const ShownButton& a, const ShownButton& b) { return a.x < b.x; });
  std::vector<ButtonFace> faces;
  for (const ShownButton& button : shown) faces.push_back(button.face);
  return faces;
}

std::string Describe(const std::vector<ButtonFace>& buttons) {
  std::string text;
  for (const ButtonFace& button : buttons) {
    text += Cat(text.empty() ? "" : " | ", std::to_string(button.id), "=", Printable(button.text));
  }
  return Cat("[", text, "]");
}

std::wstring MessageText(HWND dialog) {
  HWND text = GetDlgItem(dialog, kMessageTextId);
  if (!text) throw Failure("the dialog has no message text (static 0xFFFF)");
  return WindowText(text);
}

int DefaultButton(HWND dialog) {
  DWORD_PTR result = 0;
  // result stays 0 if the dialog does not reply, which ends as 0, the same as for no default
  // button. Otherwise the high word holds DC_HASDEFID and the low word the id.
  SendMessageTimeoutW(dialog, DM_GETDEFID, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
  return HIWORD(result) == DC_HASDEFID ? LOWORD(result) : 0;
}

void CheckOwner(HWND dialog, bool ownedByMainWindow) {
  HWND owner = GetWindow(dialog, GW_OWNER);
  HWND main = FindMainWindow();
  if (ownedByMainWindow && owner != main)
    throw Failure("the dialog is not owned by the main window");
  // The looser rule still demands an owner, and one that belongs to the program.
  if (!ownedByMainWindow && (!owner || !BelongsToProgram(owner))) {
    throw Failure("the dialog has no owner window of the program");
  }
}

void Expect(bool holds, const std::string& what, const std::string& expected,
            const std::string& shown) {
  if (!holds) throw Failure(Cat(what, ": expected ", expected, ", shown ", shown));
}

bool SameButtons(const std::vector<ButtonFace>& a, const std::vector<ButtonFace>& b) {
  // Passing both ends makes lists of different length unequal, with no read past the shorter one.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const auto& x, const auto& y) { return x.id == y.id && x.text == y.text; });
}

// GetFocus would only see the calling thread, so the dialog's thread is asked. If it has no focus
// window, hwndFocus is null and the dialog itself is used.
HWND FocusOf(HWND dialog) {
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &info);
  return info.hwndFocus ? info.hwndFocus : dialog;
}

}  // namespace

HWND WaitForDialog(int timeoutMs) {
  std::vector<HWND> dialogs;
  if (!WaitUntil([&] { return !(dialogs = ProgramDialogs()).empty(); }, timeoutMs)) {
    throw Failure(Cat("no dialog appeared within ", std::to_string(timeoutMs), " ms"));
  }
  // Let a second dialog that follows at once show itself too.
  Sleep(100);
  dialogs = ProgramDialogs();
  if (dialogs.size() > 1) throw Failure(Cat("more than one dialog is open:\n", DescribeDialogs()));
  return dialogs.front();
}

// Other open dialogs do not fail this wait, unlike WaitForDialog. If several have the control, the
// last one listed is returned.
HWND WaitDialogWithControl(int controlId, const char* what, int timeoutMs) {
  HWND found = nullptr;
  const bool open = WaitUntil(
      [&] {
        for (HWND dialog : ProgramDialogs()) {
          if (GetDlgItem(dialog, controlId)) found = dialog;
        }
        return found != nullptr;
      },
      timeoutMs);
  if (!open) throw Failure(Cat("no ", what, " appeared:\n", DescribeDialogs()));
  return found;
}

// The first difference throws, so later ones go unreported. expected.buttons must not be empty,
// because its first entry names the default button.
void CheckDialog(HWND dialog, const DialogExpectation& expected) {
  const std::wstring caption = WindowText(dialog);
  Expect(caption == expected.caption, "caption", Printable(expected.caption), Printable(caption));
  const std::wstring text = MessageText(dialog);
  Expect(text == expected.text, "text", Printable(expected.text), Printable(text));
  const std::vector<ButtonFace> buttons = ShownButtons(dialog);
  Expect(SameButtons(buttons, expected.buttons), "buttons", Describe(expected.buttons),
         Describe(buttons));
  const int defaultId = DefaultButton(dialog);
  Expect(defaultId == expected.buttons.front().id, "default button",
         std::to_string(expected.buttons.front().id), std::to_string(defaultId));
  const IconKind icon = ShownIcon(dialog);
  Expect(icon == expected.icon, "icon", IconKindName(expected.icon), IconKindName(icon));
  CheckOwner(dialog, expected.ownedByMainWindow);
}

void AnswerDialog(HWND dialog, const DialogAnswer& answer) {
  switch (answer.kind) {
    case DialogAnswer::Kind::kButton: {
      HWND button = GetDlgItem(dialog, answer.buttonId);
      if (!button || !IsWindowVisible(button) || !IsWindowEnabled(button)) {
        throw Failure(Cat("the dialog has no usable button ", std::to_string(answer.buttonId)));
      }
      // Posted, since a handler that opens another dialog would hold up a sent message until that
      // one closes.
      PostMessageW(button, BM_CLICK, 0, 0);
      return;
    }
    case DialogAnswer::Kind::kEscape:
      // The key goes to the window with the focus, as real input would. The last argument holds a
      // repeat count of 1 and scan code 1; the top two bits on the second message mark a key that
      // was down and is now released.
      PostMessageW(FocusOf(dialog), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
      PostMessageW(FocusOf(dialog), WM_KEYUP, VK_ESCAPE, 0xC0010001);
      return;
    case DialogAnswer::Kind::kClose:
      PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
      return;
    case DialogAnswer::Kind::kLeaveOpen:
      return;
  }
}

void WaitDialogGone(HWND dialog) {
  // A dialog may be hidden instead of destroyed, so either counts as closed.
  if (!WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); })) {
    throw Failure("the dialog did not close after it was answered");
  }
}

void ExpectNoDialog(int periodMs) {
  // Success takes the whole period; a dialog ends the wait early.
  if (WaitUntil([] { return !ProgramDialogs().empty(); }, periodMs)) {
    throw Failure(Cat("an unexpected dialog appeared:\n", DescribeDialogs()));
  }
}

std::string DescribeDialogs() {
  std::string text;
  for (HWND dialog : ProgramDialogs()) {
    // MessageText would throw for a dialog without a message text. This description goes into
    // failure messages, so it has to cover such dialogs too.
    HWND message = GetDlgItem(dialog, kMessageTextId);
    text += Cat("  dialog ", Printable(WindowText(dialog)), " text ",
                message ? Printable(WindowText(message)) : "(none)", " buttons ",
                Describe(ShownButtons(dialog)), "\n");
  }
  return text.empty() ? "  (no dialog)\n" : text;
}

}  // namespace robot
