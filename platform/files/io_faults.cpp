#include "platform/files/io_faults.h"

#include <array>

namespace vellisk::files::testing {
namespace {

struct Fault {
  int callsBefore = -1;  // -1: not armed
  std::int32_t result = 0;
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
  if (fault.callsBefore-- > 0) return std::nullopt;
  return fault.result;
}

bool TransferFaultArmed() {
  return FaultFor(IoOp::Read).callsBefore >= 0 || FaultFor(IoOp::Write).callsBefore >= 0;
}

}  // namespace vellisk::files::testing
