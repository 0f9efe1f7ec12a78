#pragma once
// What the two halves of the Windows file layer (files_win32.cpp on paths,
// files_handles_win32.cpp on open files) share. Internal to this folder.
#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/files/files.h"

namespace vellisk::files::win32 {

inline HANDLE Handle(FileHandle file) {
  return reinterpret_cast<HANDLE>(file);
}

inline FileHandle ToFileHandle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? kInvalidFile : reinterpret_cast<FileHandle>(handle);
}

inline std::int64_t SizeOf(DWORD high, DWORD low) {
  return static_cast<std::int64_t>(high) << 32 | low;
}

// The root that GetDiskFreeSpaceEx wants: "X:\" for a drive-letter path,
// otherwise the path's folder ("\" and "/" are single bytes in both sides'
// encodings).
std::string RootOf(const std::string& path);

// The packed local time of a last write, or -1.
std::int32_t PackedLocalTime(const FILETIME& written);

PathKind KindOfAttributes(DWORD attributes);

// Whether two UTF-16 paths name the same entry, letter case aside.
bool SameWidePath(const std::wstring& a, const std::wstring& b);

}  // namespace vellisk::files::win32
