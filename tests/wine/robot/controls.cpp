/*
 * Finds, reads and operates the controls of the program's main window. Names become ids through
 * ControlId; functions that act pass through Usable first, while those that only read take the
 * control as found. Questions and settings go through Send, which waits for the reply, but button
 * presses are posted, so a handler that opens a modal dialog does not hold the robot up.
 */
#include "tests/wine/robot/controls.h"

#include <commctrl.h>

#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/program_windows.h"
#include "tests/wine/robot/robot_text.h"
#include "tests/wine/robot/wait.h"
#include "ui/main_form_ids.h"

namespace robot {
namespace {

using vellisk::ui::ComponentId;

constexpr int kPageControlId = ComponentId("PageControl1");
// One control from each tab page. IsWindowVisible also looks at the parents, so a probe counts as
// visible only while its page is shown.
constexpr int kFirstPageProbeId = ComponentId("edInFileName");
constexpr int kSecondPageProbeId = ComponentId("edOutFileName");
constexpr int kStateIds[] = {ComponentId("edInFileName"), ComponentId("edOutFileName"),
                             ComponentId("cbOutDev"), ComponentId("cbInDev"),
                             ComponentId("cbOutSize")};

// Messages would reach a disabled control as well, since disabling only stops mouse and keyboard
// input. These tests keep the robot to what a user could do, for instance while a modal dialog has
// the main window disabled.
HWND Usable(HWND main, int id) {
  HWND control = FindControl(main, id);
  if (!IsWindowEnabled(main)) throw Failure("the main window is disabled");
  if (!IsWindowVisible(control) || !IsWindowEnabled(control)) {
    throw Failure(Cat("control ", ControlName(id), " is hidden or disabled"));
  }
  return control;
}

std::wstring ItemText(HWND combo, int index) {
  const LRESULT length = Send(combo, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR) return {};
  // The reported length leaves out the terminating null that CB_GETLBTEXT writes. A two-character
  // item needs a buffer of 3, cut back to 2 afterwards.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  Send(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

void PressSpeedButton(HWND button) {
  RECT client;
  GetClientRect(button, &client);
  // A client rectangle starts at 0,0, so halving right and bottom gives the centre: 24 by 22 gives
  // 12,11.
  const LPARAM centre = MAKELPARAM(client.right / 2, client.bottom / 2);
  PostMessageW(button, WM_LBUTTONDOWN, MK_LBUTTON, centre);
  PostMessageW(button, WM_LBUTTONUP, 0, centre);
}

}  // namespace

int ControlId(const std::wstring& name) {
  const int id = vellisk::ui::FindComponentId(Narrow(name));
  if (id == 0) throw Failure(Cat("the main window has no component ", Narrow(name)));
  return id;
}

std::string ControlName(int id) {
  for (const vellisk::ui::TComponentId& entry : vellisk::ui::kComponentIds) {
    if (entry.id == id) return std::string(entry.name);
  }
  return std::to_string(id);
}

// SendMessageTimeoutW returns 0 for a failure or a timeout. The message's own answer comes in
// result, so an answer of 0 is not taken for a failure.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, 5000, &result)) {
    throw Failure(Cat("the program does not answer message ", std::to_string(message)));
  }
  return static_cast<LRESULT>(result);
}

std::vector<std::wstring> ComboItems(HWND combo) {
  const LRESULT count = Send(combo, CB_GETCOUNT, 0, 0);
  std::vector<std::wstring> items;
  for (int index = 0; index < count; ++index) items.push_back(ItemText(combo, index));
  return items;
}

void SetEditText(HWND main, int id, const std::wstring& text) {
  HWND edit = Usable(main, id);
  Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

std::wstring ControlText(HWND main, int id) {
  return WindowText(FindControl(main, id));
}

void SelectItem(HWND main, int id, const std::wstring& item) {
  HWND combo = Usable(main, id);
  const std::vector<std::wstring> items = ListItems(main, id);
  for (size_t index = 0; index < items.size(); ++index) {
    if (items[index] != item) continue;
    Send(combo, CB_SETCURSEL, index, 0);
    // CB_SETCURSEL does not notify the parent, so its handler would not run without this message.
    // The low word carries the control id, the high word the notification.
    Send(GetParent(combo), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
         reinterpret_cast<LPARAM>(combo));
    return;
  }
  throw Failure(Cat("list ", ControlName(id), " has no item ", Printable(item)));
}

std::vector<std::wstring> ListItems(HWND main, int id) {
  return ComboItems(FindControl(main, id));
}

// The control is tested once, before the first press; later presses are queued even if an earlier
// one opens a dialog.
void Click(HWND main, int id, int times) {
  HWND button = Usable(main, id);
  const bool pushButton = ClassName(button) == L"Button";
  for (int press = 0; press < times; ++press) {
    if (pushButton) {
      PostMessageW(button, BM_CLICK, 0, 0);
    } else {
      PressSpeedButton(button);
    }
  }
}

void ShowPage(HWND main, int page) {
  HWND tabs = Usable(main, kPageControlId);
  // TCM_SETCURSEL would change the tab without sending the notifications on which a program
  // switches its page.
  Send(tabs, TCM_SETCURFOCUS, page, 0);
  if (!WaitUntil([&] { return VisiblePage(main) == page; }, 5000)) {
    throw Failure(Cat("page ", std::to_string(page), " did not come up"));
  }
}

int VisiblePage(HWND main) {
  const int selected =
      static_cast<int>(Send(FindControl(main, kPageControlId), TCM_GETCURSEL, 0, 0));
  const bool first = IsWindowVisible(FindControl(main, kFirstPageProbeId));
  const bool second = IsWindowVisible(FindControl(main, kSecondPageProbeId));
  // Exactly one probe may be visible, and index 0 must go with the first. Index 1 while the first
  // probe shows gives false != true and fails.
  if (first == second || (selected == 0) != first) {
    throw Failure(Cat("the tab control selects page ", std::to_string(selected),
                      " but the pages shown disagree"));
  }
  return selected;
}

std::string ControlState(HWND main) {
  std::string state;
  for (int id : kStateIds) {
    std::string line = Cat(ControlName(id), "=", Printable(ControlText(main, id)));
    if (ClassName(FindControl(main, id)) == L"ComboBox") {
      for (const std::wstring& item : ListItems(main, id)) line += Cat(" ", Printable(item));
    }
    state += Cat(line, "\n");
  }
  return state;
}

}  // namespace robot
