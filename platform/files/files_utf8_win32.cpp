// The command line's side of the file layer: paths in UTF-8, through the W
// functions, so that any name reaches the disk whatever the ANSI code page.
#include <string>

#include "platform/files/files_win32_shared.h"
#include "platform/files/native_io.h"
#include "platform/files/utf16_win32.h"
#include "platform/files/wide_path_win32.h"

namespace vellisk::files {
namespace {

using win32::ToFileHandle;

TSearchRec Entry(const WIN32_FIND_DATAW& data) {
  // The name is the bare entry name, without its folder. The folder test masks one bit, since
  // others such as hidden or read-only may be set beside it.
  return {ToUtf8(data.cFileName), win32::SizeOf(data.nFileSizeHigh, data.nFileSizeLow),
          (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0};
}

}  // namespace

// A name that is not valid UTF-8 names nothing: it must not reach a file
// whose name differs.
std::wstring WidePath(std::string_view path) {
  // The flag makes a malformed sequence fail the conversion instead of becoming U+FFFD.
  // CreateFileW and the attribute calls reject the empty path that results, so their ordinary
  // failure values cover bad names too.
  return ToUtf16(CP_UTF8, path, MB_ERR_INVALID_CHARS).value_or(std::wstring());
}

std::string PathFromWide(std::wstring_view wide) {
  return ToUtf8(wide);
}

FileHandle FileOpen(const std::string& path) {
  // Sharing reads alone makes the open fail while another handle has write access, and keeps new
  // writers out until this handle is closed.
  return ToFileHandle(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

FileHandle FileCreate(const std::string& path) {
  // CREATE_NEW fails when the name already exists, so an existing file is not truncated. Share
  // mode 0 refuses other opens until the handle is closed.
  return ToFileHandle(CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
}

namespace native {

FileHandle OpenUncached(const std::string& path) {
  // Without buffering, file offsets, lengths and the buffer's address must all be multiples of the
  // sector size. Write sharing lets the open succeed while another handle can still write to the
  // file.
  return ToFileHandle(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_NO_BUFFERING, nullptr));
}

}  // namespace native

bool FileExists(const std::string& path) {
  return KindOfPath(path) == PathKind::file;
}

PathKind KindOfPath(const std::string& path) {
  return win32::KindOfAttributes(GetFileAttributesW(WidePath(path).c_str()));
}

bool MakeFolder(const std::string& path) {
  return CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0;
}

bool FileDelete(const std::string& path) {
  return DeleteFileW(WidePath(path).c_str()) != 0;
}

bool AnythingAt(const std::string& path) {
  // True for a file and a folder alike, unlike FileExists. An entry whose attributes cannot be
  // read counts as absent.
  return GetFileAttributesW(WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::optional<FileStamp> StampOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
  const auto joined = [](DWORD high, DWORD low) {
    // The high half is widened before the shift, because shifting a 32-bit DWORD by 32 is
    // undefined. High 1 and low 2 give 4294967298.
    return static_cast<std::int64_t>((std::uint64_t{high} << 32) | low);
  };
  return FileStamp{joined(data.nFileSizeHigh, data.nFileSizeLow),
                   joined(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime)};
}

std::int32_t FileAge(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
  return win32::PackedLocalTime(data.ftLastWriteTime);
}

std::optional<TSearchRec> FindFirst(const std::string& pattern) {
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileW(WidePath(pattern).c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return std::nullopt;
  FindClose(search);
  TSearchRec found = Entry(data);
  found.IsFolder = false;  // as the ANSI side reports it
  return found;
}

std::vector<TSearchRec> ListFolder(const std::string& folder) {
  std::vector<TSearchRec> entries;
  WIN32_FIND_DATAW data{};
  const HANDLE search = FindFirstFileW(WidePath(folder + "*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    const std::wstring name = data.cFileName;
    if (name == L"." || name == L"..") continue;
    entries.push_back(Entry(data));
  } while (FindNextFileW(search, &data));
  FindClose(search);
  return entries;
}

bool SamePath(const std::string& a, const std::string& b) {
  return win32::SameWidePath(WidePath(a), WidePath(b));
}

std::int64_t DiskFree(const std::string& path) {
  ULARGE_INTEGER available{};
  const std::wstring root = WidePath(win32::RootOf(path));
  // A null root asks about the disk of the current directory. The figure is what the calling user
  // may still use, which a quota can make smaller than the disk's whole free space.
  if (!GetDiskFreeSpaceExW(root.empty() ? nullptr : root.c_str(), &available, nullptr, nullptr)) {
    return -1;
  }
  return static_cast<std::int64_t>(available.QuadPart);
}

}  // namespace vellisk::files
