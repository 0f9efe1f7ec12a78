/*
 * Drives one input through parsing, assembly and repair, and aborts when a result contradicts
 * itself or the limits. FuzzOneSet checks the fault list first, and only a set that could be
 * assembled goes on. CheckSet comes before TryRepair, so the repair runs on a set whose slice size
 * and counts have already been held to the limits.
 */
#include "tests/par2/fuzz_one_set.h"

#include <cstdlib>

#include "recovery/par2/set_reader.h"
#include "recovery/par2/set_repair.h"

namespace vellisk::test {
namespace {

// A violated promise aborts, so that the fuzzer records the input.
void Require(bool promise) {
  if (!promise) std::abort();
}

void CheckSet(const par2::RecoverySet& set, const par2::ReadLimits& limits) {
  Require(set.sliceBytes > 0 && set.sliceBytes % 4 == 0 && set.sliceBytes <= limits.maxSliceBytes);
  // The count is the length divided by the slice size, rounded up: 10 bytes in slices of 4 need 3,
  // and an empty file needs none. The check above rules out division by zero.
  for (const par2::FileEntry& file : set.files)
    Require(file.digests.slices.size() ==
            file.digests.length / set.sliceBytes + (file.digests.length % set.sliceBytes != 0));
  for (const auto& [exponent, data] : set.recovery)
    Require(exponent < limits.exponentsKept && data.size() == set.sliceBytes);
}

// Every file offered as zeros of its length, when it is short enough.
void TryRepair(const par2::RecoverySet& set) {
  par2::SetRepair repair(set);
  const par2::Bytes zeros(4096, 0);
  for (const par2::FileEntry& file : set.files) {
    // The zero buffer holds 4096 bytes, so a longer file is never begun.
    if (file.digests.length > zeros.size()) continue;
    Require(repair.Begin(file.name));
    repair.Update(par2::ByteView(zeros).first(static_cast<std::size_t>(file.digests.length)));
    repair.End();
  }
  const par2::RebuildOutcome outcome = repair.Rebuild();
  // Not rebuilding is an acceptable answer for arbitrary input; only a claimed success is checked
  // further.
  if (outcome.kind != par2::RebuildKind::Rebuilt) return;
  Require(outcome.rebuilt.size() == outcome.pieces.size());
  for (std::size_t k = 0; k < outcome.pieces.size(); ++k)
    Require(set.Find(outcome.pieces[k])->digests.length == outcome.rebuilt[k].size());
}

}  // namespace

void FuzzOneSet(const std::uint8_t* data, std::size_t size) {
  par2::ReadLimits limits;
  limits.maxFileBytes = 1 << 20;
  limits.maxSliceBytes = 1 << 16;
  par2::SetReader reader(limits);
  const par2::ByteView bytes(data, size);
  // The length's parity picks the way in, so both are exercised and the same input always takes
  // the same one.
  if (size % 2 == 0) {
    reader.Parse(bytes, "fuzz.par2");
  } else {
    par2::MemoryInput input(bytes);
    reader.Read(input, "fuzz.par2");
  }
  Require(reader.Faults().size() <= limits.faultsKept);
  Require(reader.Faults().size() <= reader.FaultCount());
  // An offset equal to the size is allowed, as for a fault found at the end.
  for (const par2::Fault& fault : reader.Faults()) Require(fault.offset <= size);
  const par2::AssembledSet read = reader.Assemble();
  Require(read.set.has_value() == (read.problem == par2::SetProblem::None));
  if (!read.set) return;
  CheckSet(*read.set, limits);
  TryRepair(*read.set);
}

}  // namespace vellisk::test
