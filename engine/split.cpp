#include "engine/split.h"

#include <algorithm>

#include "core/piece_transfer.h"
#include "dos/restorer.h"
#include "engine/split_target.h"
#include "engine/transfer_outcome.h"
#include "platform/files/files.h"
#include "recovery/parity_split.h"

namespace vellisk::engine {
namespace {

// The disk loop over the target assembled, with the recovery disks after it
// and the restorer beside the first piece when asked for.
void RunSplit(const SplitRequest& request, TransferPort& questions, SplitTarget& chosen,
              SplitResult& result) {
  const bool withParity = request.recoveryDisks > 0;
  ParitySplit parity(questions, *chosen.target, request.file, request.imageFolder.has_value(),
                     std::max(request.recoveryDisks, 1u), chosen.room);
  PieceTransfer transfer(questions, {}, request.blocksPerMove);
  if (withParity) transfer.SetSplitEnd(parity);
  transfer.UseHeaderCodePage(request.codePage);
  // Where the system lets others write to the file meanwhile, a change of
  // its size or times ends the split. With recovery data its own check
  // catches a change, and `only` cannot follow it.
  transfer.SetSplitChoices(
      {.verify = request.verify, .only = request.only, .watchSource = !withParity});
  PieceTarget& pieces = withParity ? parity.Target() : *chosen.target;
  RestorerTarget restorer(pieces, kRestorerName, RestorerBytes(), chosen.besideFirstPiece);
  transfer.SetPieceTarget(request.restorer ? restorer : pieces);
  TakeTransfer(result, [&] { return transfer.Split(request.file, result.sizeIndex); });
}

}  // namespace

SplitResult Split(const SplitRequest& request, TransferPort& questions, RunPort& run) {
  SplitResult result;
  if (IsFolder(request.file)) {
    result.halt = SplitHalt::FileIsFolder;
    return result;
  }
  auto chosen = ChooseSplitTarget(request, result);
  if (!chosen) return result;
  if (chosen->disksAtHand) run.DisksAtHand();
  if (const auto file = files::FindFirst(request.file)) run.RunBytes(file->Size);
  RunSplit(request, questions, *chosen, result);
  return result;
}

}  // namespace vellisk::engine
