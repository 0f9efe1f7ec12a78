/*
 * Owns a block in another process from construction to destruction: text is copied in or out with
 * Write and ReadText, and address() is what a message carries.
 */
#include "tests/wine/robot/remote_memory.h"

#include <vector>

#include "tests/wine/robot/failure.h"

namespace robot {

RemoteMemory::RemoteMemory(HWND window, size_t bytes) : FBytes(bytes) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  FProcess =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (!FProcess) throw Failure("cannot open the program's process");
  FAddress = VirtualAllocEx(FProcess, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
  if (!FAddress) {
    // The destructor doesn't run when a constructor throws, so the handle is closed here.
    CloseHandle(FProcess);
    throw Failure("cannot allocate memory in the program's process");
  }
}

RemoteMemory::~RemoteMemory() {
  // MEM_RELEASE requires size 0 and frees the whole allocation.
  VirtualFreeEx(FProcess, FAddress, 0, MEM_RELEASE);
  CloseHandle(FProcess);
}

void RemoteMemory::Write(const std::wstring& text) {
  // The closing NUL is copied too and must fit in the block.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (bytes > FBytes || !WriteProcessMemory(FProcess, FAddress, text.c_str(), bytes, nullptr)) {
    throw Failure("cannot write into the program's memory");
  }
}

std::wstring RemoteMemory::ReadText() const {
  // The extra zero character ends the string even if the block is filled to its last one.
  std::vector<wchar_t> buffer(FBytes / sizeof(wchar_t) + 1, L'\0');
  if (!ReadProcessMemory(FProcess, FAddress, buffer.data(), FBytes, nullptr)) {
    throw Failure("cannot read the program's memory");
  }
  return buffer.data();
}

}  // namespace robot
