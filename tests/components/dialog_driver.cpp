/*
 * Works a modal dialog from a second thread, because the thread that opens it is blocked until it
 * closes. DialogDriver must be created on the opening thread before the dialog call: it takes that
 * thread's id, polls for a visible dialog there and hands it to the script. Afterwards it waits
 * for the window to vanish and cancels it if it stays. RequestLog works separately, through a
 * message hook on its creating thread that turns sent dialog requests into text lines.
 */
#include "tests/components/dialog_driver.h"

#include <chrono>

#include "platform/win32/forms/application.h"
#include "platform/win32/wide_text.h"

namespace vellisk_test {
namespace {

using namespace std::chrono_literals;
constexpr auto kPoll = 20ms;
constexpr auto kDialogTimeout = 15s;
constexpr auto kCloseTimeout = 5s;

bool IsDialogClass(HWND wnd) {
  // "#32770" is the system's class for dialogs. Longer class names are cut to 15 characters and
  // cannot match.
  wchar_t name[16] = {};
  GetClassNameW(wnd, name, 16);
  return std::wstring(name) == L"#32770";
}

struct Search {
  HWND found = nullptr;
};

BOOL CALLBACK FindVisibleDialog(HWND wnd, LPARAM data) {
  // TRUE continues the enumeration. A dialog still hidden is passed over until a later poll, so
  // the script starts on one that is showing.
  if (!IsDialogClass(wnd) || !IsWindowVisible(wnd)) return TRUE;
  reinterpret_cast<Search*>(data)->found = wnd;
  return FALSE;
}

HWND WaitForDialog(DWORD thread, const std::atomic<bool>& stop) {
  const auto deadline = std::chrono::steady_clock::now() + kDialogTimeout;
  // Checking the flag on each round lets Join() end the wait within about one 20 ms poll when no
  // dialog comes.
  while (!stop && std::chrono::steady_clock::now() < deadline) {
    Search search;
    EnumThreadWindows(thread, FindVisibleDialog, reinterpret_cast<LPARAM>(&search));
    if (search.found) return search.found;
    std::this_thread::sleep_for(kPoll);
  }
  return nullptr;
}

bool WaitUntilGone(HWND dialog) {
  const auto deadline = std::chrono::steady_clock::now() + kCloseTimeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (!IsWindow(dialog)) return true;
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

// The desktop's id list is empty; others are known by their path.
std::string IdListText(LPCITEMIDLIST pidl) {
  if (!pidl) return "<null>";
  // An item of size 0 is the list's terminator, so a list that starts with it has no items.
  if (pidl->mkid.cb == 0) return "<desktop>";
  char path[MAX_PATH] = {};
  if (!SHGetPathFromIDListA(pidl, path)) return "<no path>";
  return path;
}

}  // namespace

// The driver selects with the W requests so that the log, which records the
// A ones, holds only what the chooser asked.
void SelectPath(HWND dialog, const std::string& ansiPath) {
  const std::wstring wide = AnsiToWide(ansiPath);
  // SendMessage returns only after the dialog has handled the request, so the local string lives
  // long enough. TRUE marks a path, FALSE an id list.
  SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

void SelectIdList(HWND dialog, LPCITEMIDLIST pidl) {
  SendMessageW(dialog, BFFM_SETSELECTIONW, FALSE, reinterpret_cast<LPARAM>(pidl));
}

std::wstring StatusText(HWND dialog) {
  wchar_t text[600] = {};
  GetDlgItemTextW(dialog, kStatusTextId, text, 600);
  return text;
}

bool OkEnabled(HWND dialog) {
  return IsWindowEnabled(GetDlgItem(dialog, IDOK)) != FALSE;
}

void Press(HWND dialog, int id) {
  // Posted, so this returns without waiting for the dialog to close; Run does that waiting.
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

RECT WindowRect(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}

// The thread id is taken here, on the creating thread. FThread is the last member, so the flags
// Run uses are initialised before it starts.
DialogDriver::DialogDriver(Script script)
    : FThread(&DialogDriver::Run, this, GetCurrentThreadId(), std::move(script)) {}

DialogDriver::~DialogDriver() {
  Join();
}

void DialogDriver::Join() {
  // Ends only the search for a dialog; a script already started runs to its end.
  FStop = true;
  // Not joinable after the first call, so the destructor may follow an explicit Join().
  if (FThread.joinable()) FThread.join();
}

void DialogDriver::Run(DWORD uiThread, Script script) {
  HWND dialog = WaitForDialog(uiThread, FStop);
  if (!dialog) return;
  FFound = true;
  FAppEnabled = IsWindowEnabled(Application->Handle()) != FALSE;
  script(dialog);
  if (WaitUntilGone(dialog)) return;
  FLeftOpen = true;
  // Without this a script that forgot to close the dialog would leave the test thread blocked in
  // it.
  Press(dialog, IDCANCEL);
}

// The hook procedure gets no user value, so it finds its log here; one log can be active at a
// time.
RequestLog* RequestLog::FActive = nullptr;

// This kind of hook sees messages sent to the thread's windows before the window procedure does;
// posted messages do not pass through it.
RequestLog::RequestLog()
    : FHook(SetWindowsHookExW(WH_CALLWNDPROC, Hook, nullptr, GetCurrentThreadId())) {
  FActive = this;
}

RequestLog::~RequestLog() {
  UnhookWindowsHookEx(FHook);
  FActive = nullptr;
}

LRESULT CALLBACK RequestLog::Hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && FActive) FActive->Record(*reinterpret_cast<CWPSTRUCT*>(lParam));
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void RequestLog::Record(const CWPSTRUCT& call) {
  if (call.message == BFFM_SETSTATUSTEXTA) {
    const char* text = reinterpret_cast<const char*>(call.lParam);
    Add(text ? "status:" + std::string(text) : "status:<null>");
  } else if (call.message == BFFM_ENABLEOK) {
    Add("enableok:" + std::to_string(call.lParam));
  } else if (call.message == BFFM_SETSELECTIONA && call.wParam == FALSE) {
    Add("select:" + IdListText(reinterpret_cast<LPCITEMIDLIST>(call.lParam)));
  }
}

}  // namespace vellisk_test
