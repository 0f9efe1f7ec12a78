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

bool FileFlush(FileHandle file) {
  if (const auto fault = testing::TakeFault(testing::IoOp::Flush)) return *fault >= 0;
  return native::Flush(file);
}

}  // namespace vellisk::files
