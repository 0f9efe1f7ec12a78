#include "engine/restore.h"

#include "core/piece_transfer.h"
#include "engine/open_sources.h"
#include "engine/transfer_outcome.h"
#include "platform/files/path_text.h"
#include "recovery/checking_source.h"
#include "recovery/recovery_disk.h"

namespace vellisk::engine {
namespace {

// Salvaging stands in only for what the PAR2 data could not rebuild.
void RunRestore(const RestoreRequest& request, SourceList& list, TransferPort& questions,
                RunPort& run, RestoreResult& result) {
  const CheckingSource::Note note = [&run](const RecoveryNote& said) { run.Note(said); };
  CheckingSource checking(list, note);
  SalvagingSource salvage(checking);
  // Several SOURCEs, or a file of several disks, hold every disk at once.
  const bool oneDrive = list.Labels().size() == 1;
  if (!oneDrive) run.DisksAtHand();
  // Only someone at the drive can fetch the recovery disk for what is left out.
  const RecoveryChoices choices{.always = request.recoveryDisk,
                                .leaveOut = oneDrive && !request.unattended && !request.salvage};
  RecoveryDisk recovery(questions, list, checking, choices, note,
                        request.salvage ? &salvage : nullptr);
  PieceTransfer transfer(questions, {}, request.blocksPerMove);
  transfer.UseHeaderCodePage(request.codePage);
  transfer.SetRestoreEnd(recovery);
  transfer.RestoreThroughPartFile(true);
  transfer.SetPieceSource(request.salvage ? static_cast<PieceSource&>(salvage) : checking);
  TakeTransfer(result,
               [&] { return transfer.Restore(files::WithoutTrailingSeparators(request.folder)); });
  result.missing = salvage.Missing();
}

}  // namespace

RestoreResult Restore(const RestoreRequest& request, TransferPort& questions, RunPort& run) {
  RestoreResult result;
  // Several SOURCEs, or an unattended run, have every disk at hand: what
  // they list is all there is.
  auto opened = OpenSources(request.sources, request.codePage,
                            request.sources.size() > 1 || request.unattended, run);
  if (!opened.list) {
    result.halt = RestoreHalt::SourceUnreadable;
    result.sourceFailure = opened.failure;
    return result;
  }
  result.folder = ReadyFolder(request.folder);
  if (!result.folder.Ready()) {
    result.halt = RestoreHalt::FolderUnready;
    return result;
  }
  RunRestore(request, *opened.list, questions, run, result);
  return result;
}

}  // namespace vellisk::engine
