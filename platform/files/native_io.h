#pragma once
// The operating system's side of SystemIo (file_io.h). Internal to this folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files/files.h"

namespace vellisk::files::native {

std::int32_t Read(FileHandle file, void* buffer, std::int32_t count);
std::int32_t Write(FileHandle file, const void* buffer, std::int32_t count);
// As FileIo::Copy.
std::int32_t Copy(FileHandle from, FileHandle to, std::int32_t count);
bool Flush(FileHandle file);

// For the read-back on Windows: an existing file opened to be read past the
// system's cache.
FileHandle OpenUncached(const std::string& path);

}  // namespace vellisk::files::native
