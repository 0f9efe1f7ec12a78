#pragma once
// A block of memory inside the program's process: messages that carry a
// pointer to a struct or a buffer are not marshalled between processes.
#include <windows.h>

#include <string>

namespace robot {

class RemoteMemory {
 public:
  // `bytes` in the process that owns `window`.
  RemoteMemory(HWND window, size_t bytes);
  ~RemoteMemory();
  RemoteMemory(const RemoteMemory&) = delete;
  RemoteMemory& operator=(const RemoteMemory&) = delete;

  void Write(const std::wstring& text);
  // The NUL-ended wide string at the start of the block.
  std::wstring ReadText() const;
  LPARAM address() const { return reinterpret_cast<LPARAM>(FAddress); }

 private:
  HANDLE FProcess = nullptr;
  void* FAddress = nullptr;
  size_t FBytes = 0;
};

}  // namespace robot
