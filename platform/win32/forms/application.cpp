/*
 * Builds the application's window and title and pumps the thread's messages. Initialize creates
 * the window; Run shows the main form and loops until the WM_QUIT that Terminate posts. Two
 * further pumps serve code that runs long: ProcessMessages dispatches what is queued, while
 * KeepResponsive drops keyboard and mouse input and repaints.
 */
#include "platform/win32/forms/application.h"

#include <utility>

#include "platform/exceptions.h"
#include "platform/win32/forms/exception_display.h"
#include "platform/win32/forms/form.h"
#include "platform/win32/wide_text.h"

vcl::TApplication* Application = nullptr;

namespace vcl {
namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";
// WM_MOUSEHWHEEL: later than XP, so the XP headers' WM_MOUSELAST stops short.
constexpr UINT kLastMouseMessage = 0x020E;
constexpr int kMaxPaints = 64;

std::string ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer's size means the path was cut, so the buffer doubles, from 260
    // to 520 and so on, and the call is repeated.
    if (length < path.size()) return FromWide(std::wstring_view(path.data(), length));
    path.resize(path.size() * 2);
  }
}

HWND CreateApplicationWindow(HINSTANCE instance, const std::string& title) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = instance;
  wc.hIcon = LoadIconW(instance, L"MAINICON");
  wc.lpszClassName = kApplicationClass;
  RegisterClassExW(&wc);
  // Zero size and no WS_VISIBLE: the window exists to own others and carry the title, not to be
  // seen.
  HWND wnd = CreateWindowExW(0, kApplicationClass, ToWide(title).c_str(),
                             WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                             nullptr, nullptr, instance, nullptr);
  if (!wnd) throw vellisk::Exception("CreateWindowEx failed: application window");
  return wnd;
}

}  // namespace

std::string TitleFromModuleName(const std::string& modulePath) {
  std::wstring name = ToWide(modulePath);
  if (const auto slash = name.rfind(L'\\'); slash != std::wstring::npos) name.erase(0, slash + 1);
  // The first dot counts, not the last: "my.tool.exe" becomes "my".
  if (const auto dot = name.find(L'.'); dot != std::wstring::npos) name.erase(dot);
  if (name.size() > 1) CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
  return FromWide(name);
}

TApplication::TApplication(HINSTANCE instance) : TComponent(nullptr), FInstance(instance) {
  FTitle = TitleFromModuleName(ModulePath());
}

// Each component unlinks itself from its owner as it is deleted, which is what brings the loop to
// its end.
TApplication::~TApplication() {
  // The forms go first: the application window owns theirs.
  while (!Components().empty()) delete Components().back();
  if (FHandle) DestroyWindow(FHandle);
}

void TApplication::Initialize() {
  // SetErrorMode returns the previous mode, so the inner call fetches it, at the price of setting
  // 0 for a moment, and the outer call adds the flag to it.
  SetErrorMode(SetErrorMode(0) | SEM_FAILCRITICALERRORS);
  if (!FHandle) FHandle = CreateApplicationWindow(FInstance, FTitle);
}

void TApplication::Run() {
  if (FMainForm && !FTerminated) FMainForm->Show();
  // GetMessageW returns 0 for WM_QUIT and -1 for an error; either ends the loop.
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) HandleMessage(msg);
  FTerminated = true;
}

// When called before Run, the flag keeps the main form from being shown and the waiting WM_QUIT
// ends the loop.
void TApplication::Terminate() {
  FTerminated = true;
  PostQuitMessage(0);
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    HandleMessage(msg);
  }
}

void TApplication::KeepResponsive() {
  // Peeking answers the sent messages; each range below is then emptied.
  constexpr std::pair<UINT, UINT> kInput[] = {{WM_KEYFIRST, WM_KEYLAST},
                                              {WM_MOUSEFIRST, kLastMouseMessage},
                                              {WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK}};
  MSG msg;
  for (const auto& [first, last] : kInput)
    while (PeekMessageW(&msg, nullptr, first, last, PM_REMOVE)) {
    }
  // A window whose painting leaves it invalid stays in the queue: bounded.
  for (int i = 0; i < kMaxPaints && PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
    DispatchMessageW(&msg);
}

// Keyboard navigation (Tab, arrows, mnemonics) as in a dialog.
bool TApplication::HandleMessage(MSG& msg) {
  HWND form = FMainForm && FMainForm->HandleAllocated() ? FMainForm->Handle() : nullptr;
  // IsDialogMessageW translates and dispatches what it processes, so such a message must not be
  // dispatched a second time below.
  if (form && (msg.hwnd == form || IsChild(form, msg.hwnd)) && IsDialogMessageW(form, &msg))
    return true;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
  return true;
}

}  // namespace vcl
