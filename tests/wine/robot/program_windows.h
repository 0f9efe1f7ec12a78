#pragma once
// Finding Vellisk's windows from another process: the main window by its
// class and caption, its controls by their dialog IDs, its modal dialogs by
// their class and owning process.
#include <windows.h>

#include <string>
#include <vector>

namespace robot {

std::wstring WindowText(HWND window);
std::wstring ClassName(HWND window);

// True when the window belongs to a process started from Vellisk.exe.
bool BelongsToProgram(HWND window);

// The main window if it exists (visible or not), else nullptr.
HWND FindMainWindow();
// Waits until the main window is visible with its controls created.
HWND WaitMainWindow(int timeoutMs);
// Any descendant of `main` with this control ID; throws when there is none.
HWND FindControl(HWND main, int id);
// Every visible top-level "#32770" window of the program, topmost first.
std::vector<HWND> ProgramDialogs();

}  // namespace robot
