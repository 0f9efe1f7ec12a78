#pragma once
// The common open-file dialog, found by the standard IDs of its controls.
#include <windows.h>

#include <string>
#include <vector>

namespace robot {

// The open-file dialog of the program, owned by its main window.
HWND WaitFileDialog(int timeoutMs);
// Class, ID, visibility and text of each control, for a log.
std::string DescribeFileDialog(HWND dialog);
// Fails unless the type list shows exactly `items` with `selected` chosen.
void ExpectFileTypes(HWND dialog, const std::wstring& selected,
                     const std::vector<std::wstring>& items);
void SetFileName(HWND dialog, const std::wstring& name);
std::wstring FileName(HWND dialog);
// The full path the dialog would return if confirmed now.
std::wstring FilePath(HWND dialog);
// Fails when the read-only check box is shown.
void ExpectNoReadOnlyBox(HWND dialog);

}  // namespace robot
