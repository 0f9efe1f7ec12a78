#pragma once
// Test seam for the faults a machine will not produce on demand (a failing
// read, a write that the system reports short, a failing flush, a disk as
// slow as a floppy). Production code never arms it; FileRead, FileWrite and
// FileFlush consult it.
#include <chrono>
#include <cstdint>
#include <optional>

namespace vellisk::files::testing {

enum class IoOp { Read, Write, Flush };

// After `callsBefore` further calls of that kind succeed, the next one returns
// `result` instead (a write with a non-negative result first writes that many
// bytes, as a short write would). One fault per kind; it fires once.
void InjectFault(IoOp op, int callsBefore, std::int32_t result);
void ClearFaults();

// Called by the file routines: the armed result for this call, if any.
std::optional<std::int32_t> TakeFault(IoOp op);
// Whether a read or write fault is armed and not yet fired.
bool TransferFaultArmed();

// Every later call of that kind first waits `delay`; zero ends it. ClearFaults
// ends it too.
void SlowDown(IoOp op, std::chrono::milliseconds delay);
// Called by the file routines before each call.
void WaitIfSlowed(IoOp op);

}  // namespace vellisk::files::testing
