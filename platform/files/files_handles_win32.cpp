// The Windows file layer's calls on open files, and the helpers that its
// calls on paths use.
#include <string>

#include "platform/files/files_win32_shared.h"
#include "platform/files/native_io.h"
#include "platform/files/utf16_win32.h"
#include "platform/files/wide_path_win32.h"

namespace vellisk::files {
namespace win32 {
namespace {

std::wstring UpperCase(const std::wstring& text) {
  std::wstring upper(text.size(), L'\0');
  const int size = static_cast<int>(text.size());
  // This mapping keeps the length, so a buffer of the same size is enough. A failure returns 0 and
  // leaves an empty string.
  upper.resize(static_cast<std::size_t>(
      LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), size, upper.data(), size)));
  return upper;
}

std::wstring FullPath(const std::wstring& path) {
  // Asked with no buffer, the call returns the length with the terminating null; the second call
  // returns it without. For "C:\a" that is 5, then 4, hence the second resize.
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {};
  std::wstring full(length, L'\0');
  full.resize(GetFullPathNameW(path.c_str(), length, full.data(), nullptr));
  return full;
}

}  // namespace

// Gives "C:\" for "C:\a\b", the folder part with its separator for a path without a drive letter,
// and an empty string for a bare name.
std::string RootOf(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2) + "\\";
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::int32_t PackedLocalTime(const FILETIME& written) {
  FILETIME local{};
  WORD date = 0;
  WORD time = 0;
  // The second conversion fails for years that the DOS format cannot hold, which gives -1 as well.
  if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToDosDateTime(&local, &date, &time)) {
    return -1;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(date) << 16 | time);
}

PathKind KindOfAttributes(DWORD attributes) {
  // A path whose attributes cannot be read counts as missing, whatever the reason.
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::Missing;
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? PathKind::Folder : PathKind::File;
}

// Case-insensitive as the file systems compare names: both upper-cased by the
// system's table, then compared code by code (CompareStringOrdinal does this
// in one call, but only from Windows Vista on).
bool SameWidePath(const std::wstring& a, const std::wstring& b) {
  const std::wstring fullA = UpperCase(FullPath(a));
  // An empty result means that the path could not be resolved; without this test two such failures
  // would compare as equal.
  return !fullA.empty() && fullA == UpperCase(FullPath(b));
}

}  // namespace win32

using win32::Handle;

bool FileSeek(FileHandle file, std::int64_t offset) {
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  return SetFilePointerEx(Handle(file), distance, nullptr, FILE_BEGIN) != 0;
}

void FileClose(FileHandle file) {
  CloseHandle(Handle(file));
}

int FileSetDate(FileHandle file, std::int32_t age) {
  const auto packed = static_cast<std::uint32_t>(age);
  FILETIME local{};
  FILETIME utc{};
  // The steps run in this order because Windows sets file times in UTC while the packed time is
  // local. The first failure ends the chain, so GetLastError reports that step. The null arguments
  // leave the creation and access times alone.
  if (!DosDateTimeToFileTime(static_cast<WORD>(packed >> 16), static_cast<WORD>(packed), &local) ||
      !LocalFileTimeToFileTime(&local, &utc) ||
      !SetFileTime(Handle(file), nullptr, nullptr, &utc)) {
    return static_cast<int>(GetLastError());
  }
  return 0;
}

std::string LastErrorText() {
  // Taken before anything else, since later calls may overwrite the thread's error code.
  const DWORD error = GetLastError();
  wchar_t* text = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through the cast pointer, so it must be released with LocalFree. Inserts are ignored because
  // there are no arguments to fill them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) return "error " + std::to_string(error);
  std::wstring wide(text, length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n')) wide.pop_back();
  return ToUtf8(wide);
}

bool SameFile(FileHandle a, FileHandle b) {
  BY_HANDLE_FILE_INFORMATION infoA{};
  BY_HANDLE_FILE_INFORMATION infoB{};
  // Volume serial number and file index together identify a file while both handles are open,
  // however each was opened.
  return GetFileInformationByHandle(Handle(a), &infoA) &&
         GetFileInformationByHandle(Handle(b), &infoB) &&
         infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
         infoA.nFileIndexHigh == infoB.nFileIndexHigh && infoA.nFileIndexLow == infoB.nFileIndexLow;
}

FileHandle FileOpenForUpdate(const std::string& path) {
  const std::wstring wide = WidePath(path);
  if (win32::KindOfAttributes(GetFileAttributesW(wide.c_str())) != PathKind::File) {
    return kInvalidFile;
  }
  // Share mode 0 keeps others from opening the file until this handle is closed.
  return win32::ToFileHandle(CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool FileCutAt(FileHandle file, std::int64_t length) {
  // SetEndOfFile cuts at the current position, so the seek has to come first; it also leaves the
  // position at the new end.
  return FileSeek(file, length) && SetEndOfFile(Handle(file));
}

// Without MOVEFILE_REPLACE_EXISTING a taken name fails the move.
bool FileRenameNoReplace(const std::string& from, const std::string& to, bool& exists) {
  exists = false;
  // With no flags set, a move to another volume fails too instead of turning into a copy.
  if (MoveFileExW(WidePath(from).c_str(), WidePath(to).c_str(), 0)) return true;
  const DWORD error = GetLastError();
  exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  return false;
}

bool FileExtend(FileHandle file, std::int64_t count) {
  LARGE_INTEGER distance{};
  distance.QuadPart = count;
  // The distance counts from the current position, which must be the file's end: at position 100
  // of a 500-byte file, a count of 50 would cut it to 150.
  return SetFilePointerEx(Handle(file), distance, nullptr, FILE_CURRENT) &&
         SetEndOfFile(Handle(file));
}

namespace native {

std::int32_t Read(FileHandle file, void* buffer, std::int32_t count) {
  DWORD done = 0;
  // At the end of a file ReadFile succeeds with 0 bytes, which keeps the end apart from the -1 of
  // a failure.
  if (!ReadFile(Handle(file), buffer, static_cast<DWORD>(count), &done, nullptr)) return -1;
  return static_cast<std::int32_t>(done);
}

std::int32_t Write(FileHandle file, const void* buffer, std::int32_t count) {
  DWORD done = 0;
  if (!WriteFile(Handle(file), buffer, static_cast<DWORD>(count), &done, nullptr)) return -1;
  return static_cast<std::int32_t>(done);
}

// Windows copies whole files only; every move goes through the buffer.
std::int32_t Copy(FileHandle, FileHandle, std::int32_t) {
  return 0;
}

bool Flush(FileHandle file) {
  return FlushFileBuffers(Handle(file)) != 0;
}

}  // namespace native
}  // namespace vellisk::files
