#pragma once
// The file layer's reads, writes and flushes with faults on demand: a failing
// read, a write that the system reports short, a failing flush. Everything
// else goes to the system, its own copy between files (copy_file_range)
// included, as in production.
#include <array>
#include <cstdint>
#include <optional>

#include "platform/files/file_io.h"

namespace vellisk::test {

class FaultyIo : public files::FileIo {
 public:
  enum class Op { Read, Write, Flush };

  // After `callsBefore` further calls of that kind succeed, the next one
  // returns `result` instead (a write with a non-negative result first writes
  // that many bytes, as a short write would). One fault per kind; it fires
  // once. A copy by the system counts as one read and one write; it stands
  // aside when a fault is due, so that the read or write after it meets it.
  void InjectFault(Op op, int callsBefore, std::int32_t result);
  void ClearFaults() { FFaults = {}; }

  // Bytes that the system copied by itself.
  std::int64_t systemCopied = 0;

  std::int32_t Read(files::FileHandle file, void* buffer, std::int32_t count) override;
  std::int32_t Write(files::FileHandle file, const void* buffer, std::int32_t count) override;
  std::int32_t Copy(files::FileHandle from, files::FileHandle to, std::int32_t count) override;
  bool Flush(files::FileHandle file) override;

 private:
  struct Fault {
    int callsBefore = -1;  // -1: not armed
    std::int32_t result = 0;
  };
  Fault& FaultFor(Op op) { return FFaults[static_cast<std::size_t>(op)]; }
  std::optional<std::int32_t> Take(Op op);
  bool Due(Op op) { return FaultFor(op).callsBefore == 0; }

  std::array<Fault, 3> FFaults;
};

}  // namespace vellisk::test
