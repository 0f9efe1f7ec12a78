#pragma once
// Owner of one open file: closes it when its scope ends. Named as the
// standard library's owners are: get, reset, release.
#include <utility>

#include "platform/files/files.h"

namespace vellisk::files {

class UniqueFile {
 public:
  UniqueFile() = default;
  explicit UniqueFile(FileHandle file) : FHandle(file) {}
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;
  UniqueFile(UniqueFile&& other) noexcept : FHandle(other.release()) {}
  UniqueFile& operator=(UniqueFile&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }
  ~UniqueFile() { reset(); }

  explicit operator bool() const { return FHandle >= 0; }
  FileHandle get() const { return FHandle; }
  FileHandle release() { return std::exchange(FHandle, kInvalidFile); }
  // Closes the file held, if any, and holds `file` instead.
  void reset(FileHandle file = kInvalidFile) {
    const FileHandle old = std::exchange(FHandle, file);
    if (old >= 0) FileClose(old);
  }

 private:
  FileHandle FHandle = kInvalidFile;
};

}  // namespace vellisk::files
