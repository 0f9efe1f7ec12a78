/*
 * Runs a split or a restore as a temporary object lent this object's settings, so the header and
 * piece size carry over to the next call. Both go through one gate that refuses a call arriving
 * while either runs.
 */
#include "core/piece_transfer.h"

#include <algorithm>

#include "core/restore_run.h"
#include "core/split_run.h"
#include "platform/scope_exit.h"

namespace vellisk {
namespace {

// 16 MiB: far beyond what pays, and well inside a 32-bit count.
constexpr std::int32_t kMostBlocksPerMove = 16 * 1024;

// No drive given: no folder, for a front end that sets its own source and
// target.
std::function<std::string()> OrNone(std::function<std::string()> root) {
  // Calling an empty std::function would throw, so a missing root becomes one that returns an
  // empty string.
  if (root) return root;
  return [] { return std::string(); };
}

}  // namespace

// The clamp turns a `blocksPerMove` of 0 into 1 block and 20000 into 16384.
PieceTransfer::PieceTransfer(TransferPort& port, DriveRoots drives, std::int32_t blocksPerMove,
                             files::FileIo& io)
    : FPort(port),
      FIo(io),
      FMoveSize(std::clamp(blocksPerMove, 1, kMostBlocksPerMove) * BlockSize),
      FDriveSource(OrNone(std::move(drives.input)), "", io),
      FDriveTarget(OrNone(std::move(drives.output)), io) {}

RunSetting PieceTransfer::Setting() {
  return {FPort, FIo, FMoveSize, Header, PieceSize, FHeaderCodePage};
}

template <typename Run>
TransferResult PieceTransfer::OneAtATime(Run run) {
  // The refused caller gets ocRefused with piece size 0, not the last set's values.
  if (FBusy) return {};
  FBusy = true;
  // Also resets the flag when the run throws; otherwise every later call would be refused.
  const ScopeExit notBusy([this] { FBusy = false; });
  const TOutcome outcome = run();
  return {outcome, Header, PieceSize};
}

TransferResult PieceTransfer::Split(const std::string& sourcePath, int sizeIndex) {
  return OneAtATime([&] {
    return SplitRun(Setting(), *FTarget, FSplitChoices, FSplitEnd).Run(sourcePath, sizeIndex);
  });
}

TransferResult PieceTransfer::Restore(const std::string& targetFolder) {
  return OneAtATime(
      [&] { return RestoreRun(Setting(), *FSource, FRestoreEnd, FThroughPart).Run(targetFolder); });
}

}  // namespace vellisk
