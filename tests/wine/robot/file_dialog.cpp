/*
 * Finds the program's open-file dialog and reads or fills it through its standard control IDs.
 * WaitFileDialog hands out the window that the other functions take, after checking who owns it.
 * Reading and setting the file name both go through NameEdit, which settles which control holds
 * it. The full path is asked of the dialog itself, through a buffer inside the program's process.
 * Whatever doesn't hold is thrown as a Failure.
 */
#include "tests/wine/robot/file_dialog.h"

#include <commdlg.h>
#include <dlgs.h>

#include "tests/wine/robot/controls.h"
#include "tests/wine/robot/dialogs.h"
#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/program_windows.h"
#include "tests/wine/robot/remote_memory.h"
#include "tests/wine/robot/robot_text.h"
#include "tests/wine/robot/wait.h"

namespace robot {
namespace {

constexpr size_t kPathChars = 1024;

std::string Hex(int value) {
  char text[16];
  snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(value));
  return text;
}

std::string Joined(const std::vector<std::wstring>& items) {
  std::string text;
  for (const std::wstring& item : items) text += Cat(" ", Printable(item));
  return text;
}

// Stores the first Edit it meets and returns FALSE to end the enumeration. EnumChildWindows also
// visits grandchildren, so an edit nested two levels deep in the combo is reached.
BOOL CALLBACK FindEdit(HWND child, LPARAM found) {
  if (ClassName(child) != L"Edit") return TRUE;
  *reinterpret_cast<HWND*>(found) = child;
  return FALSE;
}

// Newer dialogs name the file in an edit inside cmb13 (under Wine a
// ComboBoxEx32 holding a ComboBox holding the Edit), older ones in edit
// edt1; a user types into whichever edit is shown.
HWND NameEdit(HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, cmb13)) {
    HWND edit = nullptr;
    EnumChildWindows(combo, FindEdit, reinterpret_cast<LPARAM>(&edit));
    // A combo without an inner edit stands for itself, so callers get a window in either case.
    return edit ? edit : combo;
  }
  if (HWND edit = GetDlgItem(dialog, edt1)) return edit;
  throw Failure(Cat("the file dialog has no file-name box:\n", DescribeFileDialog(dialog)));
}

// For controls the dialog must have; ExpectNoReadOnlyBox calls GetDlgItem directly, because there
// a missing control is fine.
HWND Control(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  if (!control) throw Failure(Cat("the file dialog has no control ", Hex(id)));
  return control;
}

BOOL CALLBACK DescribeChild(HWND child, LPARAM out) {
  *reinterpret_cast<std::string*>(out) +=
      Cat("  ", Hex(GetDlgCtrlID(child)), " ", Narrow(ClassName(child)),
          IsWindowVisible(child) ? " visible " : " hidden ", Printable(WindowText(child)), "\n");
  return TRUE;
}

}  // namespace

HWND WaitFileDialog(int timeoutMs) {
  HWND found = WaitDialogWithControl(cmb1, "open-file dialog", timeoutMs);
  if (GetWindow(found, GW_OWNER) != FindMainWindow()) {
    throw Failure("the open-file dialog is not owned by the main window");
  }
  return found;
}

std::string DescribeFileDialog(HWND dialog) {
  std::string text = Cat("dialog ", Printable(WindowText(dialog)), "\n");
  EnumChildWindows(dialog, DescribeChild, reinterpret_cast<LPARAM>(&text));
  return text;
}

void ExpectFileTypes(HWND dialog, const std::wstring& selected,
                     const std::vector<std::wstring>& items) {
  HWND types = Control(dialog, cmb1);
  const std::vector<std::wstring> shown = ComboItems(types);
  const LRESULT index = Send(types, CB_GETCURSEL, 0, 0);
  // CB_GETCURSEL gives -1 when nothing is selected. Testing the sign before the cast to size_t
  // keeps that from becoming a huge index; the choice is then reported as empty.
  const std::wstring chosen =
      index >= 0 && static_cast<size_t>(index) < shown.size() ? shown[index] : L"";
  // The comparison covers order and count as well as the texts, so an extra or a swapped entry
  // fails too.
  if (shown != items || chosen != selected) {
    throw Failure(Cat("the type list shows", Joined(shown), " with ", Printable(chosen),
                      " selected; expected", Joined(items), " with ", Printable(selected)));
  }
}

void SetFileName(HWND dialog, const std::wstring& name) {
  HWND edit = NameEdit(dialog);
  // WM_SETTEXT would also change a hidden or disabled edit, which a user couldn't type into, so
  // both states are refused first.
  if (!IsWindowVisible(edit) || !IsWindowEnabled(edit))
    throw Failure("the file-name box is not usable");
  Send(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
}

std::wstring FileName(HWND dialog) {
  return WindowText(NameEdit(dialog));
}

std::wstring FilePath(HWND dialog) {
  // The block is sized in bytes but the message takes a count of characters: 1024 characters here
  // make 2048 bytes.
  RemoteMemory buffer(dialog, kPathChars * sizeof(wchar_t));
  buffer.Write(L"");
  const LRESULT length = Send(dialog, CDM_GETFILEPATH, kPathChars, buffer.address());
  // A negative result is the dialog's error answer; only after this check is the buffer's content
  // taken as a path.
  if (length < 0) throw Failure("the file dialog does not tell its file path");
  return buffer.ReadText();
}

void ExpectNoReadOnlyBox(HWND dialog) {
  HWND box = GetDlgItem(dialog, chx1);
  if (box && IsWindowVisible(box)) throw Failure("the file dialog shows a read-only check box");
}

}  // namespace robot
