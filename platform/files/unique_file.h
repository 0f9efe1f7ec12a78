#pragma once
// Owner of one open file: closes it when its scope ends.
#include "platform/files/files.h"
#include "platform/unique_handle.h"

namespace vellisk::files {

struct FileCloser {
  void operator()(FileHandle file) const { FileClose(file); }
};
struct NullIsInvalidFile {
  template <typename H>
  static constexpr H Null() {
    return kInvalidFile;
  }
};

using UniqueFile = UniqueHandle<FileHandle, FileCloser, NullIsInvalidFile>;

}  // namespace vellisk::files
