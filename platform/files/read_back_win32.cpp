#include <windows.h>

#include "platform/files/native_io.h"
#include "platform/files/read_back_native.h"

namespace vellisk::files::native {
namespace {

std::string SystemText(DWORD error) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length ? std::string(text, length) : "error " + std::to_string(error);
  LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  return message;
}

TReadBackError Fault(TReadBackStep step, const std::string& call, std::int64_t offset) {
  return TReadBackError{step, offset, call + ": " + SystemText(GetLastError())};
}

}  // namespace

// An unbuffered handle reads from the disk for files in folders, images and
// devices alike; the writer has flushed (FlushFileBuffers needs a handle that
// may write, which a read-back does not hold).
TReadBackOpen OpenForReadBack(const std::string& path, TMedium) {
  TReadBackOpen opened;
  UniqueFile file(OpenUncached(path));
  if (!file) {
    opened.Failure = Fault(TReadBackStep::Open, "CreateFile(FILE_FLAG_NO_BUFFERING)", 0);
    return opened;
  }
  opened.File = std::move(file);
  opened.Unbuffered = true;
  return opened;
}

std::int64_t ReadAt(FileHandle file, void* buffer, std::size_t count, std::int64_t offset,
                    std::optional<TReadBackError>& failure) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD read = 0;
  if (ReadFile(reinterpret_cast<HANDLE>(file), buffer, static_cast<DWORD>(count), &read, &at)) {
    return read;
  }
  if (GetLastError() == ERROR_HANDLE_EOF) return 0;
  failure = Fault(TReadBackStep::Read, "ReadFile", offset);
  return -1;
}

}  // namespace vellisk::files::native
