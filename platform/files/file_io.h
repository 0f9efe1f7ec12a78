#pragma once
// The reads, writes and flushes of open files, as an interface handed to the
// code that moves data, so that a test can hand in one that fails on demand
// (a fault no real disk here produces when asked). SystemIo() is the
// operating system's; FileRead, FileWrite, FileMove and FileFlush use it.
#include <cstdint>

#include "platform/files/files.h"

namespace vellisk::files {

class FileIo {
 public:
  virtual ~FileIo() = default;
  // As FileRead and FileWrite.
  virtual std::int32_t Read(FileHandle file, void* buffer, std::int32_t count) = 0;
  virtual std::int32_t Write(FileHandle file, const void* buffer, std::int32_t count) = 0;
  // Bytes the system copied from `from` to `to` by itself, at most `count`. It
  // stops early wherever the system declines, fails or sees the end of
  // `from`, and leaves the rest, and the judgement of what stopped it, to
  // Read and Write.
  virtual std::int32_t Copy(FileHandle from, FileHandle to, std::int32_t count) = 0;
  virtual bool Flush(FileHandle file) = 0;
};

FileIo& SystemIo();

// FileMove through `io`: its Copy first, then a Read and a Write of the rest.
TMoveResult FileMove(FileIo& io, FileHandle from, FileHandle to, void* buffer, std::int32_t count);

}  // namespace vellisk::files
