#include <windows.h>

#include <string>

#include "platform/files/files.h"
#include "platform/files/native_io.h"
#include "platform/files/utf16_win32.h"

namespace vellisk::files {
namespace {

HANDLE Handle(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

FileHandle ToFileHandle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kInvalidFile : reinterpret_cast<FileHandle>(handle);
}

// The root that GetDiskFreeSpaceExA wants: "X:\" for a drive-letter path,
// otherwise the path's folder.
std::string RootOf(const std::string& path) {
  if (path.size() >= 2 && path[1] == ':') return path.substr(0, 2) + "\\";
  const std::size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::wstring UpperCase(const std::wstring& text) {
  std::wstring upper(text.size(), L'\0');
  const int size = static_cast<int>(text.size());
  upper.resize(static_cast<std::size_t>(
      LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, text.data(), size, upper.data(), size)));
  return upper;
}

std::wstring FullPath(const std::string& path) {
  const std::wstring wide = ToUtf16(CP_ACP, path, 0).value_or(std::wstring());
  const DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return {};
  std::wstring full(length, L'\0');
  full.resize(GetFullPathNameW(wide.c_str(), length, full.data(), nullptr));
  return full;
}

}  // namespace

FileHandle FileOpen(const std::string& path) {
  return ToFileHandle(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle FileCreate(const std::string& path) {
  return ToFileHandle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool FileSeek(FileHandle file, std::int64_t offset) {
  LARGE_INTEGER distance{};
  distance.QuadPart = offset;
  return SetFilePointerEx(Handle(file), distance, nullptr, FILE_BEGIN) != 0;
}

void FileClose(FileHandle file) {
  CloseHandle(Handle(file));
}

bool FileExists(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::int32_t FileAge(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  FILETIME local{};
  WORD date = 0;
  WORD time = 0;
  if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) ||
      !FileTimeToDosDateTime(&local, &date, &time)) {
    return -1;
  }
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(date) << 16 | time);
}

int FileSetDate(FileHandle file, std::int32_t age) {
  const auto packed = static_cast<std::uint32_t>(age);
  FILETIME local{};
  FILETIME utc{};
  if (!DosDateTimeToFileTime(static_cast<WORD>(packed >> 16), static_cast<WORD>(packed), &local) ||
      !LocalFileTimeToFileTime(&local, &utc) ||
      !SetFileTime(Handle(file), nullptr, nullptr, &utc)) {
    return static_cast<int>(GetLastError());
  }
  return 0;
}

std::optional<TSearchRec> FindFirst(const std::string& pattern) {
  WIN32_FIND_DATAA data{};
  const HANDLE search = FindFirstFileA(pattern.c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  const auto size = static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
  return TSearchRec{data.cFileName, size};
}

std::vector<TSearchRec> ListFolder(const std::string& folder) {
  std::vector<TSearchRec> entries;
  WIN32_FIND_DATAA data{};
  const HANDLE search = FindFirstFileA((folder + "*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    const auto size = static_cast<std::int64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    entries.push_back({name, size, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return entries;
}

std::string LastErrorText() {
  const DWORD error = GetLastError();
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) return "error " + std::to_string(error);
  std::wstring wide(text, length);
  LocalFree(text);
  while (!wide.empty() && (wide.back() == L'\r' || wide.back() == L'\n')) wide.pop_back();
  return ToUtf8(wide);
}

// Case-insensitive as the file systems compare names: both upper-cased by the
// system's table, then compared code by code (CompareStringOrdinal does this
// in one call, but only from Windows Vista on).
bool SamePath(const std::string& a, const std::string& b) {
  const std::wstring fullA = UpperCase(FullPath(a));
  return !fullA.empty() && fullA == UpperCase(FullPath(b));
}

bool SameFile(FileHandle a, FileHandle b) {
  BY_HANDLE_FILE_INFORMATION infoA{};
  BY_HANDLE_FILE_INFORMATION infoB{};
  return GetFileInformationByHandle(Handle(a), &infoA) &&
         GetFileInformationByHandle(Handle(b), &infoB) &&
         infoA.dwVolumeSerialNumber == infoB.dwVolumeSerialNumber &&
         infoA.nFileIndexHigh == infoB.nFileIndexHigh && infoA.nFileIndexLow == infoB.nFileIndexLow;
}

bool FileExtend(FileHandle file, std::int64_t count) {
  LARGE_INTEGER distance{};
  distance.QuadPart = count;
  return SetFilePointerEx(Handle(file), distance, nullptr, FILE_CURRENT) &&
         SetEndOfFile(Handle(file));
}

// Windows' own "no disk" box is turned off once for the whole process, at
// start-up, so no call here needs to turn it off.
std::int64_t DiskFree(const std::string& path) {
  ULARGE_INTEGER available{};
  const std::string root = RootOf(path);
  if (!GetDiskFreeSpaceExA(root.empty() ? nullptr : root.c_str(), &available, nullptr, nullptr)) {
    return -1;
  }
  return static_cast<std::int64_t>(available.QuadPart);
}

namespace native {

std::int32_t Read(FileHandle file, void* buffer, std::int32_t count) {
  DWORD done = 0;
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
