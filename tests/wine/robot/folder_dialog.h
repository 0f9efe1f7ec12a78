#pragma once
// The shell's folder-browse dialog opened by the program.
#include <windows.h>

#include <string>

namespace robot {

// The open folder dialog (a "#32770" holding the shell's folder tree).
HWND WaitFolderDialog(int timeoutMs);
// Selects a folder by its path, as clicking it in the tree would. The path
// has to be written into the program's memory, since the request carries a
// pointer.
void SelectFolder(HWND dialog, const std::wstring& path);
// The dialog's top-left corner relative to the main window's client area.
POINT FolderDialogOffset(HWND dialog, HWND main);

}  // namespace robot
