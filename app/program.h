#pragma once
// The program's start and end around its main window: common controls, COM
// for the shell's folder dialog, the application object and its message loop.
#include <windows.h>

#include "platform/win32/forms/application.h"

namespace vellisk::app {

// Creates the main window with `createMainForm` and runs until it closes.
int RunProgram(HINSTANCE instance, void (*createMainForm)(vcl::TApplication& application));

}  // namespace vellisk::app
