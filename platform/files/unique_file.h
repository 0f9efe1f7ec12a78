#pragma once
// Owner of one open file: closes it when its scope ends.
#include <utility>

#include "platform/files/files.h"

namespace vellisk::files {

class UniqueFile {
 public:
  UniqueFile() = default;
  explicit UniqueFile(FileHandle file) : FHandle(file) {}
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;
  UniqueFile(UniqueFile&& other) noexcept : FHandle(other.Release()) {}
  UniqueFile& operator=(UniqueFile&& other) noexcept {
    if (this != &other) {
      Close();
      FHandle = other.Release();
    }
    return *this;
  }
  ~UniqueFile() { Close(); }

  bool Valid() const { return FHandle >= 0; }
  FileHandle Get() const { return FHandle; }
  FileHandle Release() { return std::exchange(FHandle, kInvalidFile); }
  void Close() {
    if (Valid()) FileClose(Release());
  }

 private:
  FileHandle FHandle = kInvalidFile;
};

}  // namespace vellisk::files
