/*
 * Reaches the shell's folder dialog by the ID of its tree control, then selects a folder in it or
 * measures where it stands.
 */
#include "tests/wine/robot/folder_dialog.h"

#include <shlobj.h>

#include "tests/wine/robot/dialogs.h"
#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/program_windows.h"
#include "tests/wine/robot/remote_memory.h"
#include "tests/wine/robot/robot_text.h"
#include "tests/wine/robot/wait.h"

namespace robot {
namespace {

constexpr int kFolderTreeId = 0x3741;

}  // namespace

HWND WaitFolderDialog(int timeoutMs) {
  return WaitDialogWithControl(kFolderTreeId, "folder dialog", timeoutMs);
}

void SelectFolder(HWND dialog, const std::wstring& path) {
  // One character more than the path leaves room for the closing NUL: a path of 4 characters takes
  // 10 bytes.
  RemoteMemory remote(dialog, (path.size() + 1) * sizeof(wchar_t));
  remote.Write(path);
  DWORD_PTR ignored = 0;
  // TRUE says that the pointer is a path string, not an item ID list.
  SendMessageTimeoutW(dialog, BFFM_SETSELECTIONW, TRUE, remote.address(), SMTO_ABORTIFHUNG, 5000,
                      &ignored);
}

// Both points are in screen coordinates, so a dialog at 300,200 over a client area starting at
// 250,150 gives 50,50.
POINT FolderDialogOffset(HWND dialog, HWND main) {
  RECT box;
  GetWindowRect(dialog, &box);
  POINT client{0, 0};
  ClientToScreen(main, &client);
  return {box.left - client.x, box.top - client.y};
}

}  // namespace robot
