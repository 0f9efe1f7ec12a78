/*
 * Keeps the disk loop's state between pieces and turns it into prompts and a final outcome. A run
 * copies a piece with CopyData and hands the result to EndOfPiece, which sets FStop when the loop
 * must end; Announced then reports how it ended. Both reading methods add to FTotal, and its
 * comparison with Header.FileSize decides between finished, overrun and another disk.
 */
#include "core/transfer_run.h"

#include <algorithm>
#include <limits>

namespace vellisk {

TransferRun::TransferRun(const RunSetting& setting)
    : FPort(setting.port),
      FIo(setting.io),
      Header(setting.Header),
      PieceSize(setting.PieceSize),
      FHeaderCodePage(setting.headerCodePage),
      FCopier(setting.moveBytes) {}

TOutcome TransferRun::Refuse(TPrompt prompt, TPromptData data) {
  Notice(FPort, prompt, TMsgDlgType::mtWarning, std::move(data));
  return ocRefused;
}

// Anything but an explicit No counts as a wish to retry.
TCheckResult TransferRun::RetryOrAbort(TPrompt prompt, TPromptData data) {
  return Ask(FPort, prompt, TMsgDlgType::mtWarning, std::move(data)) == mrNo ? crAbort : crRetry;
}

TModalResult TransferRun::AskForDisk() {
  return Ask(FPort, prInsertDisk, TMsgDlgType::mtConfirmation, {.disk = FDiskCount + 1});
}

void TransferRun::Stop(TOutcome outcome) {
  FStop = true;
  FOutcome = outcome;
}

void TransferRun::ReportFailure(const CopyResult& result, const std::string& readPlace,
                                const std::string& writePlace) {
  const bool reading = result.status == CopyStatus::ReadFailed;
  const std::string& place = reading ? readPlace : writePlace;
  Notice(FPort, reading ? prCannotRead : prCannotWrite, TMsgDlgType::mtError,
         {.disk = FDiskCount + 1,
          .path = place,
          .reason = result.failure,
          .fat = result.why,
          .unrebuilt = reading ? result.unrebuilt : TUnrebuiltData{}});
}

// True means that the copy worked, not that the loop goes on: an overrun returns true as well, so
// FStop must be looked at. With a FileSize of 1000, an FTotal of 900 leaves the loop running, 1000
// finishes it and 1001 fails it.
bool TransferRun::EndOfPiece(const CopyResult& result, TPrompt overrun,
                             const std::string& readPlace, const std::string& writePlace) {
  if (!result.Done()) {
    Stop(ocFailed);
    ReportFailure(result, readPlace, writePlace);
    return false;
  }
  if (FTotal == Header.FileSize) Stop(ocFinished);
  if (FTotal > Header.FileSize) {
    Stop(ocFailed);
    Notice(FPort, overrun, TMsgDlgType::mtError, {.disk = FDiskCount + 1});
  }
  return true;
}

TOutcome TransferRun::Announced() {
  if (FOutcome == ocFinished) Notice(FPort, prFinished, TMsgDlgType::mtConfirmation);
  return FOutcome;
}

CopyResult TransferRun::CopyData(PieceReader& in, PieceWriter& out, std::int64_t limit) {
  const CopyResult result = FCopier.Copy(in, out, limit, [this](std::int64_t done) {
    // The copy counts in 64 bits but progress takes 32, so larger counts are shown as 2147483647
    // instead of wrapping.
    const auto shown = std::min<std::int64_t>(done, std::numeric_limits<std::int32_t>::max());
    FPort.PieceProgress(static_cast<std::int32_t>(shown), PieceSize);
  });
  FTotal += result.bytes;
  return result;
}

CopyResult TransferRun::ReadPastTheEnd(PieceReader& in) {
  const CopyResult result = FCopier.Skip(in, BlockSize);
  FTotal += result.bytes;
  return result;
}

}  // namespace vellisk
