// Start-up: the application object, the main window from its stored layout,
// and the message loop until the window closes.
// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
// clang-format on

#include "platform/win32/forms/application.h"
#include "platform/win32/forms/exception_display.h"
#include "ui/MainFormU.h"

namespace {

void LoadCommonControls() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES};
  InitCommonControlsEx(&controls);
}

// The shell's folder dialog needs COM on this thread, in an apartment.
struct OleSession {
  OleSession() { OleInitialize(nullptr); }
  ~OleSession() { OleUninitialize(); }
};

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  LoadCommonControls();
  OleSession ole;
  {
    vcl::TApplication application(instance);
    Application = &application;
    try {
      application.Initialize();
      application.CreateForm(MainForm);
      application.Run();
    } catch (const std::exception& e) {
      vcl::ShowDefaultException(e.what());
    }
  }
  Application = nullptr;
  MainForm = nullptr;
  return 0;
}
