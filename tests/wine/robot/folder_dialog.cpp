#include "tests/wine/robot/folder_dialog.h"

#include <shlobj.h>

#include "tests/wine/robot/dialogs.h"
#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/program_windows.h"
#include "tests/wine/robot/robot_text.h"
#include "tests/wine/robot/wait.h"

namespace robot {
namespace {

constexpr int kFolderTreeId = 0x3741;

// A block of the program's memory holding one wide string.
class RemoteText {
 public:
  RemoteText(HWND owner, const std::wstring& text) {
    DWORD processId = 0;
    GetWindowThreadProcessId(owner, &processId);
    process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (!process_) throw Failure("cannot open the program's process");
    const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    address_ = VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
    if (!address_ || !WriteProcessMemory(process_, address_, text.c_str(), bytes, nullptr)) {
      throw Failure("cannot write into the program's memory");
    }
  }
  ~RemoteText() {
    if (address_) VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
    CloseHandle(process_);
  }
  RemoteText(const RemoteText&) = delete;
  RemoteText& operator=(const RemoteText&) = delete;
  LPARAM address() const { return reinterpret_cast<LPARAM>(address_); }

 private:
  HANDLE process_ = nullptr;
  void* address_ = nullptr;
};

}  // namespace

HWND WaitFolderDialog(int timeoutMs) {
  HWND found = nullptr;
  const bool open = WaitUntil(
      [&] {
        for (HWND dialog : ProgramDialogs()) {
          if (GetDlgItem(dialog, kFolderTreeId)) found = dialog;
        }
        return found != nullptr;
      },
      timeoutMs);
  if (!open) throw Failure(Cat("no folder dialog appeared:\n", DescribeDialogs()));
  return found;
}

void SelectFolder(HWND dialog, const std::wstring& path) {
  RemoteText remote(dialog, path);
  DWORD_PTR ignored = 0;
  SendMessageTimeoutW(dialog, BFFM_SETSELECTIONW, TRUE, remote.address(), SMTO_ABORTIFHUNG, 5000,
                      &ignored);
}

POINT FolderDialogOffset(HWND dialog, HWND main) {
  RECT box;
  GetWindowRect(dialog, &box);
  POINT client{0, 0};
  ClientToScreen(main, &client);
  return {box.left - client.x, box.top - client.y};
}

}  // namespace robot
