/*
 * Locates the program's windows from outside and reads their texts and classes. The main window is
 * found by class and then held to its caption, its controls are searched by ID among its
 * descendants, and its dialogs are picked from the top-level windows by class, visibility and the
 * image name of their process. The searches are enumeration callbacks that get their result slot
 * through LPARAM; returning FALSE ends one at the first match, returning TRUE goes on.
 */
#include "tests/wine/robot/program_windows.h"

#include <cwctype>

#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/robot_text.h"
#include "tests/wine/robot/wait.h"
#include "ui/main_form_ids.h"

namespace robot {
namespace {

constexpr wchar_t kMainClass[] = L"TMainForm";
constexpr wchar_t kMainCaption[] = L"Vellisk Ver1.05";
constexpr wchar_t kProgramImage[] = L"vellisk.exe";
constexpr int kSaveButtonId = vellisk::ui::ComponentId("btnSave");

// Image names are compared in lower case, since the file may be started as "Vellisk.exe" while
// kProgramImage is all lower case.
std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(c));
  return text;
}

// The file name without its folder: "C:\x\Vellisk.exe" gives "Vellisk.exe". Empty when the process
// can't be opened or queried, which then matches no program.
std::wstring ImageName(DWORD processId) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return {};
  wchar_t path[MAX_PATH] = {};
  // Holds the buffer's capacity on the way in and the path's length without the NUL on the way
  // out.
  DWORD size = MAX_PATH;
  const BOOL ok = QueryFullProcessImageNameW(process, 0, path, &size);
  CloseHandle(process);
  if (!ok) return {};
  const std::wstring full(path, size);
  const size_t slash = full.find_last_of(L"\\/");
  return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

struct ControlSearch {
  int id;
  HWND found;
};

BOOL CALLBACK MatchControl(HWND window, LPARAM param) {
  auto* search = reinterpret_cast<ControlSearch*>(param);
  // A combo box's own edit carries ID 1001 too; it is not one of the form's.
  if (GetDlgCtrlID(window) != search->id || ClassName(GetParent(window)) == L"ComboBox") {
    return TRUE;
  }
  search->found = window;
  return FALSE;
}

BOOL CALLBACK CollectDialog(HWND window, LPARAM param) {
  // The cheap tests come first; opening the owning process is left for visible dialogs.
  if (IsWindowVisible(window) && ClassName(window) == L"#32770" && BelongsToProgram(window)) {
    reinterpret_cast<std::vector<HWND>*>(param)->push_back(window);
  }
  return TRUE;
}

}  // namespace

std::wstring WindowText(HWND window) {
  DWORD_PTR length = 0;
  // Sent with a time limit, so a hung program makes the robot fail instead of hanging with it.
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) {
    throw Failure("the window does not answer WM_GETTEXTLENGTH");
  }
  // WM_GETTEXT counts the NUL in its buffer size but not in its result: for "abc" the buffer has 4
  // characters, 3 are reported, and the resize drops the rest.
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &copied);
  text.resize(copied);
  return text;
}

// A null window gives an empty name.
std::wstring ClassName(HWND window) {
  wchar_t name[256] = {};
  const int length = window ? GetClassNameW(window, name, 256) : 0;
  return std::wstring(name, static_cast<size_t>(length));
}

bool BelongsToProgram(HWND window) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  // The process ID stays 0 when the window no longer exists.
  return processId != 0 && Lower(ImageName(processId)) == kProgramImage;
}

// No window of the class is a normal answer, nullptr; one with another caption throws.
HWND FindMainWindow() {
  HWND main = FindWindowW(kMainClass, nullptr);
  if (main && WindowText(main) != kMainCaption) {
    throw Failure(Cat("the TMainForm window is captioned ", Printable(WindowText(main))));
  }
  return main;
}

HWND WaitMainWindow(int timeoutMs) {
  HWND main = nullptr;
  const bool ready = WaitUntil(
      [&] {
        main = FindMainWindow();
        if (!main || !IsWindowVisible(main)) return false;
        // A visible form may not have its controls yet, so the save button's presence is taken as
        // the sign that they exist.
        ControlSearch search{kSaveButtonId, nullptr};
        EnumChildWindows(main, MatchControl, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
      },
      timeoutMs);
  if (!ready) throw Failure("no visible main window \"Vellisk Ver1.05\" of class TMainForm");
  return main;
}

// Searches once without waiting, so the controls must exist already; WaitMainWindow sees to that.
HWND FindControl(HWND main, int id) {
  ControlSearch search{id, nullptr};
  EnumChildWindows(main, MatchControl, reinterpret_cast<LPARAM>(&search));
  if (!search.found)
    throw Failure(Cat("the main window has no control with ID ", std::to_string(id)));
  return search.found;
}

std::vector<HWND> ProgramDialogs() {
  std::vector<HWND> dialogs;
  EnumWindows(CollectDialog, reinterpret_cast<LPARAM>(&dialogs));
  return dialogs;
}

}  // namespace robot
