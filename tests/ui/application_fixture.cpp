/*
 * Gives each test its own application object and answers modal dialogs from a timer.
 * AnswerNextDialog resets the shared `pending`, starts the timer and calls `open`, which stays
 * inside the dialog's own message loop. That loop runs LookForDialog, which records the dialog and
 * posts the answer that closes it. There is one `pending` for the process, so calls must not nest
 * or overlap.
 */
#include "application_fixture.h"

namespace vellisk::test {
namespace {

struct Pending {
  SeenDialog seen;
  UINT message = 0;
  WPARAM wParam = 0;
  bool answered = false;
} pending;

std::wstring TextOf(HWND wnd) {
  wchar_t buffer[1024] = {};
  GetWindowTextW(wnd, buffer, 1024);
  return buffer;
}

BOOL CALLBACK NoteVisibleDialog(HWND wnd, LPARAM out) {
  wchar_t cls[16] = {};
  GetClassNameW(wnd, cls, 16);
  // #32770 is the window class of system dialogs. TRUE goes on to the next window, FALSE ends the
  // search.
  if (std::wstring(cls) != L"#32770" || !IsWindowVisible(wnd)) return TRUE;
  *reinterpret_cast<HWND*>(out) = wnd;
  return FALSE;
}

HWND OpenDialogOfThisThread() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), NoteVisibleDialog, reinterpret_cast<LPARAM>(&found));
  return found;
}

struct Search {
  int id;
  HWND found;
};

BOOL CALLBACK NoteControl(HWND wnd, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (GetDlgCtrlID(wnd) != search->id) return TRUE;
  search->found = wnd;
  return FALSE;
}

void CALLBACK LookForDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = OpenDialogOfThisThread();
  // The dialog may not be visible yet at the first tick; the timer keeps running and looks again
  // 20 ms later.
  if (!dialog || pending.answered) return;
  KillTimer(nullptr, timer);
  pending.answered = true;
  pending.seen.caption = TextOf(dialog);
  pending.seen.text = TextOf(GetDlgItem(dialog, 0xFFFF));
  pending.seen.owner = GetWindow(dialog, GW_OWNER);
  pending.seen.hasYes = GetDlgItem(dialog, IDYES) != nullptr;
  pending.seen.hasNo = GetDlgItem(dialog, IDNO) != nullptr;
  pending.seen.hasOk = GetDlgItem(dialog, IDOK) != nullptr;
  // Posted rather than sent, so this callback returns before the dialog handles its answer.
  PostMessageW(dialog, pending.message, pending.wParam, 0);
}

}  // namespace

void ApplicationTest::SetUp() {
  FApp = std::make_unique<vcl::TApplication>(GetModuleHandleW(nullptr));
  Application = FApp.get();
  FApp->Initialize();
}

void ApplicationTest::TearDown() {
  // The global still points to the object while its destructor runs, and is cleared only
  // afterwards.
  FApp.reset();
  Application = nullptr;
  // The queue belongs to the thread, so a quit request left in it would reach the next test.
  TakeQuitRequest();
}

bool ApplicationTest::TakeQuitRequest() {
  MSG msg;
  return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

SeenDialog AnswerNextDialog(const std::function<void()>& open, UINT message, WPARAM wParam) {
  pending = Pending{{}, message, wParam, false};
  // Without a window the id passed in is ignored; the timer is known by the one returned.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, LookForDialog);
  open();
  // Needed when `open` returned without a dialog, as the timer is then still running.
  KillTimer(nullptr, timer);
  EXPECT_TRUE(pending.answered) << "no dialog came up";
  return pending.seen;
}

HWND FindDescendant(HWND parent, int controlId) {
  Search search{controlId, nullptr};
  // Goes through children of children as well, so controls on the pages are found from the form.
  EnumChildWindows(parent, NoteControl, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace vellisk::test
