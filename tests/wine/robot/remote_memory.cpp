#include "tests/wine/robot/remote_memory.h"

#include <vector>

#include "tests/wine/robot/failure.h"

namespace robot {

RemoteMemory::RemoteMemory(HWND window, size_t bytes) : bytes_(bytes) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  process_ =
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  if (!process_) throw Failure("cannot open the program's process");
  address_ = VirtualAllocEx(process_, nullptr, bytes, MEM_COMMIT, PAGE_READWRITE);
  if (!address_) {
    CloseHandle(process_);
    throw Failure("cannot allocate memory in the program's process");
  }
}

RemoteMemory::~RemoteMemory() {
  VirtualFreeEx(process_, address_, 0, MEM_RELEASE);
  CloseHandle(process_);
}

void RemoteMemory::Write(const std::wstring& text) {
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  if (bytes > bytes_ || !WriteProcessMemory(process_, address_, text.c_str(), bytes, nullptr)) {
    throw Failure("cannot write into the program's memory");
  }
}

std::wstring RemoteMemory::ReadText() const {
  std::vector<wchar_t> buffer(bytes_ / sizeof(wchar_t) + 1, L'\0');
  if (!ReadProcessMemory(process_, address_, buffer.data(), bytes_, nullptr)) {
    throw Failure("cannot read the program's memory");
  }
  return buffer.data();
}

}  // namespace robot
