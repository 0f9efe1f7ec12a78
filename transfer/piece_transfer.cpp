/*
 * Sets up the state that the split and the restore share, and bundles it for a run.
 */
#include "transfer/piece_transfer.h"

#include <algorithm>

namespace vellisk {
namespace {

// 16 MiB: far beyond what pays, and well inside a 32-bit count.
constexpr std::int32_t kMostBlocksPerMove = 16 * 1024;

}  // namespace

// A block count of 0 or less becomes 1. The drive roots are asked of `inputs` through the lambdas,
// so it must outlive this object.
PieceTransfer::PieceTransfer(TransferPort& port, TransferInputs& inputs, std::int32_t blocksPerMove,
                             files::FileIo& io)
    : FPort(port),
      FInputs(inputs),
      FIo(io),
      FMoveSize(std::clamp(blocksPerMove, 1, kMostBlocksPerMove) * BlockSize),
      FDriveSource([&inputs] { return inputs.InputDriveRoot(); }, "", io),
      FDriveTarget([&inputs] { return inputs.OutputDriveRoot(); }, io) {}

RunSetting PieceTransfer::Setting() {
  return {FPort, FInputs, FIo, FMoveSize, Header, PieceSize, FHeaderCodePage};
}

}  // namespace vellisk
