/*
 * Keeps one slot per IoOp, holding a countdown to a forced result and a delay. Tests fill the
 * slots, and the file routines query them at each call. InjectFault replaces the whole slot, delay
 * included, so SlowDown must follow it when both are wanted.
 */
#include "platform/files/io_faults.h"

#include <array>
#include <thread>

namespace vellisk::files::testing {
namespace {

struct Fault {
  int callsBefore = -1;  // -1: not armed
  std::int32_t result = 0;
  std::chrono::milliseconds delay{0};
};

std::array<Fault, 3> gFaults;

Fault& FaultFor(IoOp op) {
  return gFaults[static_cast<std::size_t>(op)];
}

}  // namespace

void InjectFault(IoOp op, int callsBefore, std::int32_t result) {
  FaultFor(op) = Fault{callsBefore, result};
}

void ClearFaults() {
  gFaults = {};
}

std::optional<std::int32_t> TakeFault(IoOp op) {
  Fault& fault = FaultFor(op);
  if (fault.callsBefore < 0) return std::nullopt;
  // With 2, two calls see 2 and 1 and pass; the third sees 0, leaves -1 behind and fires. Since -1
  // means not armed, it fires once.
  if (fault.callsBefore-- > 0) return std::nullopt;
  return fault.result;
}

void SlowDown(IoOp op, std::chrono::milliseconds delay) {
  FaultFor(op).delay = delay;
}

void WaitIfSlowed(IoOp op) {
  const auto delay = FaultFor(op).delay;
  if (delay.count() > 0) std::this_thread::sleep_for(delay);
}

bool TransferFaultArmed() {
  return FaultFor(IoOp::Read).callsBefore >= 0 || FaultFor(IoOp::Write).callsBefore >= 0;
}

}  // namespace vellisk::files::testing
