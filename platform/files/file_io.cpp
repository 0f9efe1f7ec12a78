#include <algorithm>

#include "platform/files/files.h"
#include "platform/files/io_faults.h"
#include "platform/files/native_io.h"

namespace vellisk::files {

std::int32_t FileRead(FileHandle file, void* buffer, std::int32_t count) {
  testing::WaitIfSlowed(testing::IoOp::Read);
  if (const auto fault = testing::TakeFault(testing::IoOp::Read)) return *fault;
  return native::Read(file, buffer, count);
}

std::int32_t FileWrite(FileHandle file, const void* buffer, std::int32_t count) {
  testing::WaitIfSlowed(testing::IoOp::Write);
  if (const auto fault = testing::TakeFault(testing::IoOp::Write)) {
    if (*fault <= 0) return *fault;
    return native::Write(file, buffer, std::min(*fault, count));
  }
  return native::Write(file, buffer, count);
}

TMoveResult FileMove(FileHandle from, FileHandle to, void* buffer, std::int32_t count) {
  // An armed fault counts reads and writes, so the system's copy stands aside.
  const std::int32_t copied = testing::TransferFaultArmed() ? 0 : native::Copy(from, to, count);
  if (copied == count) return {count, true};
  const std::int32_t read = FileRead(from, buffer, count - copied);
  if (read < 0) return {-1, false};
  const bool written = read == 0 || FileWrite(to, buffer, read) == read;
  return {copied + read, written};
}

bool FileFlush(FileHandle file) {
  if (const auto fault = testing::TakeFault(testing::IoOp::Flush)) return *fault >= 0;
  return native::Flush(file);
}

}  // namespace vellisk::files
