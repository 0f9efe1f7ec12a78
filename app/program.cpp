// clang-format off
#include <windows.h>
#include <commctrl.h>
#include <ole2.h>
// clang-format on

#include "app/program.h"

#include "platform/win32/forms/exception_display.h"
#include "ui/MainFormU.h"

namespace vellisk::app {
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

int RunProgram(HINSTANCE instance, void (*createMainForm)(vcl::TApplication& application)) {
  LoadCommonControls();
  // Declared outside the inner block, so the application is destroyed before OleUninitialize runs.
  OleSession ole;
  {
    vcl::TApplication application(instance);
    Application = &application;
    try {
      application.Initialize();
      createMainForm(application);
      // Control stays here until the message loop ends. An exception derived from std::exception
      // that gets this far is shown, and the function still returns 0.
      application.Run();
    } catch (const std::exception& e) {
      vcl::ShowDefaultException(e.what());
    }
  }
  // The application object went out of scope with the block above, so its global pointer would
  // dangle.
  Application = nullptr;
  MainForm = nullptr;
  return 0;
}

}  // namespace vellisk::app
