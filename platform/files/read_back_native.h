#pragma once
// The operating system's side of MediumReader. Internal to this folder.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/read_back.h"
#include "platform/files/unique_file.h"

namespace vellisk::files::native {

// Opens `path` for reading back from its medium, flushing and dropping its
// cached pages where that is the way past the cache.
struct TReadBackOpen {
  UniqueFile File;
  bool Unbuffered = false;
  std::optional<TReadBackError> Failure;
};
TReadBackOpen OpenForReadBack(const std::string& path, TMedium medium);

// One read of up to `count` bytes at `offset` (for an unbuffered file both
// aligned to MediumReader::kAlignment, and the buffer too): fewer at the end
// of the file, or -1 with `failure` filled in.
std::int64_t ReadAt(FileHandle file, void* buffer, std::size_t count, std::int64_t offset,
                    std::optional<TReadBackError>& failure);

}  // namespace vellisk::files::native
