#pragma once
// The operating system's side of FileRead, FileWrite, FileMove and FileFlush,
// which wrap these with the test seam (io_faults.h). Internal to this folder.
#include <cstdint>

#include "platform/files/files.h"

namespace vellisk::files::native {

std::int32_t Read(FileHandle file, void* buffer, std::int32_t count);
std::int32_t Write(FileHandle file, const void* buffer, std::int32_t count);
// Bytes the system copied from `from` to `to` by itself, at most `count`. It
// stops early wherever the system declines, fails or sees the end of `from`,
// and leaves the rest, and the judgement of what stopped it, to Read and Write.
std::int32_t Copy(FileHandle from, FileHandle to, std::int32_t count);
bool Flush(FileHandle file);

}  // namespace vellisk::files::native
