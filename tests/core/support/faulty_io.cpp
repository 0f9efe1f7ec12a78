/*
 * Forwards each file operation to the system layer unless a fault armed for that kind is due. Take
 * counts a call and uses up the fault, while Due only looks, so Copy can step aside and leave the
 * fault armed.
 */
#include "tests/core/support/faulty_io.h"

#include <algorithm>
#include <cerrno>

namespace vellisk::test {

void FaultyIo::InjectFault(Op op, int callsBefore, std::int32_t result) {
  FaultFor(op) = Fault{callsBefore, result};
}

std::optional<std::int32_t> FaultyIo::Take(Op op) {
  Fault& fault = FaultFor(op);
  if (fault.callsBefore < 0) return std::nullopt;
  // With callsBefore 1, the first call sees 1 and passes; the second sees 0 and fires, leaving -1,
  // which is unarmed.
  if (fault.callsBefore-- > 0) return std::nullopt;
  errno = EIO;
  return fault.result;
}

std::int32_t FaultyIo::Read(files::FileHandle file, void* buffer, std::int32_t count) {
  if (const auto fault = Take(Op::Read)) return *fault;
  return files::SystemIo().Read(file, buffer, count);
}

std::int32_t FaultyIo::Write(files::FileHandle file, const void* buffer, std::int32_t count) {
  if (const auto fault = Take(Op::Write)) {
    if (*fault <= 0) return *fault;
    return files::SystemIo().Write(file, buffer, std::min(*fault, count));
  }
  return files::SystemIo().Write(file, buffer, count);
}

std::int32_t FaultyIo::Copy(files::FileHandle from, files::FileHandle to, std::int32_t count) {
  if (Due(Op::Read) || Due(Op::Write)) return 0;
  const std::int32_t copied = files::SystemIo().Copy(from, to, count);
  // A copy that moved nothing is not counted, since a plain read and write may still follow.
  if (copied > 0) {
    Take(Op::Read);
    Take(Op::Write);
    systemCopied += copied;
  }
  return copied;
}

bool FaultyIo::Flush(files::FileHandle file) {
  if (const auto fault = Take(Op::Flush)) return *fault >= 0;
  return files::SystemIo().Flush(file);
}

}  // namespace vellisk::test
