// Start-up: the application object, the main window from its stored layout,
// and the message loop until the window closes.
#include "app/program.h"
#include "ui/MainFormU.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  return vellisk::app::RunProgram(
      instance, [](vcl::TApplication& application) { application.CreateForm(MainForm); });
}
