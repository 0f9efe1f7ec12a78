// The Windows file layer's calls on paths, through the W functions. A path
// becomes UTF-16 by WidePath, which the exe's side of the names supplies
// (text_win32.cpp: ANSI code page, text_utf8_win32.cpp: UTF-8).
#include <string>

#include "platform/files/files_win32_shared.h"
#include "platform/files/native_io.h"
#include "platform/files/utf16_win32.h"
#include "platform/files/wide_path_win32.h"

namespace vellisk::files {
namespace {

using win32::ToFileHandle;

TSearchRec Entry(const WIN32_FIND_DATAW& data) {
  // PathFromWide is the counterpart of WidePath, so a listed name comes back in the encoding that
  // the calls here take as input.
  return {PathFromWide(data.cFileName), win32::SizeOf(data.nFileSizeHigh, data.nFileSizeLow),
          (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

}  // namespace

FileHandle FileOpen(const std::string& path) {
  // The open fails if someone already holds the file for writing, because only reading is shared;
  // other readers can open it at the same time.
  return ToFileHandle(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle FileCreate(const std::string& path) {
  // An existing file makes this fail rather than lose its contents. Read access is asked for as
  // well, so the new file can be read through the same handle.
  return ToFileHandle(CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

namespace native {

FileHandle OpenUncached(const std::string& path) {
  // Reads through this handle must start on a sector boundary and move whole sectors into an
  // aligned buffer; an arbitrary offset or count makes them fail.
  return ToFileHandle(CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_NO_BUFFERING, nullptr));
}

}  // namespace native

bool FileExists(const std::string& path) {
  return KindOfPath(path) == PathKind::File;
}

PathKind KindOfPath(const std::string& path) {
  // A failed lookup is passed on as INVALID_FILE_ATTRIBUTES, so KindOfAttributes settles that case
  // as well.
  return win32::KindOfAttributes(GetFileAttributesW(WidePath(path).c_str()));
}

bool MakeFolder(const std::string& path) {
  // Creates the last folder of the path only: a missing parent makes it fail, and so does a name
  // that is already taken.
  return CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0;
}

bool FileDelete(const std::string& path) {
  // DeleteFileW refuses folders and read-only files, so both give false.
  return DeleteFileW(WidePath(path).c_str()) != 0;
}

bool AnythingAt(const std::string& path) {
  return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  // A folder has no stamp, so nothing is returned for it, just as for a missing path.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  const auto joined = [](DWORD high, DWORD low) {
    return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
  };
  return FileStamp{joined(data.nFileSizeHigh, data.nFileSizeLow),
                   joined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
}

std::int32_t FileAge(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  // PackedLocalTime also reports failure as -1, so callers have one value to test for a missing
  // path, a folder or a time that cannot be packed.
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return win32::PackedLocalTime(data.ftLastWriteTime);
}

std::optional<TSearchRec> FindFirst(const std::string& pattern) {
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileW(WidePath(pattern).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  // The handle serves only to step to further matches. The first one is already in `data`, so the
  // search can be closed before Entry reads it.
  FindClose(search);
  TSearchRec found = Entry(data);
  found.IsFolder = false;  // as the callers have always had it
  return found;
}

std::vector<TSearchRec> ListFolder(const std::string& folder) {
  std::vector<TSearchRec> entries;
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileW(WidePath(folder + "*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = data.cFileName;
    // In a do-while, `continue` goes to the condition, so skipping the folder's own entry and its
    // parent's still advances the search.
    if (name == L"." || name == L"..") continue;
    entries.push_back(Entry(data));
  } while (FindNextFileW(search, &data));
  // FindNextFileW returns zero both at the end and on an error, so a listing cut short returns the
  // entries gathered so far.
  FindClose(search);
  return entries;
}

bool SamePath(const std::string& a, const std::string& b) {
  return win32::SameWidePath(WidePath(a), WidePath(b));
}

// Windows' own "no disk" box is turned off once for the whole process, at
// start-up, so no call here needs to turn it off.
std::int64_t DiskFree(const std::string& path) {
  ULARGE_INTEGER available{};
  const std::wstring root = WidePath(win32::RootOf(path));
  // `available` counts the bytes open to the calling user, quotas included. An empty root is
  // passed as null, meaning the current directory's disk.
  if (!GetDiskFreeSpaceExW(root.empty() ? nullptr : root.c_str(), &available, nullptr, nullptr)) {
    return -1;
  }
  return static_cast<std::int64_t>(available.QuadPart);
}

}  // namespace vellisk::files
