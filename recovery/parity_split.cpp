#include "recovery/parity_split.h"

#include "recovery/parity_disk.h"

namespace vellisk {

std::int32_t ParitySplit::DisksAfter(const PiecePlan&) {
  return Layout().Disks();
}

TOutcome ParitySplit::AfterLastPiece() {
  std::optional<PlannedParity> parity = FParity.Parity();
  // A finished split made its plan; this is only a guard.
  if (!parity) return ocFailed;
  const std::string& path = FParity.SourcePath();
  switch (parity->miss) {
    case ParityMiss::Unreadable:
      return Failed(prCannotRead, parity->failure);
    case ParityMiss::Shrank:
      return Failed(prSourceShrank, {});
    case ParityMiss::Changed:
      return Failed(prSourceGrew, {});
    case ParityMiss::None:
      break;
  }
  // The pieces hold the file as the split's copy read it, the recovery data
  // as the second reading found it: only an unchanged file makes them agree.
  if (!FParity.StampAtPlan() || files::StampOf(path) != FParity.StampAtPlan()) {
    return Failed(prSourceGrew, {});
  }
  const par2::SetWriter& writer = *parity->writer;
  const RecoveryLayout layout = Layout();
  for (std::int32_t index = 0; index < layout.Disks(); ++index) {
    // One disk's files at a time: a slice is as long as a piece.
    const auto disk = static_cast<std::int32_t>(RecoveryDiskNumber(FParity.PieceCount(), index));
    const ParityFiles files =
        MakeParityDisk(writer, FParity.Stem(), layout, FParity.Pieces(), index, FOneFile);
    const TOutcome written = WriteParityDisk(FPort, FInner, files, disk);
    if (written != ocFinished) return written;
  }
  return ocFinished;
}

TOutcome ParitySplit::Failed(TPrompt prompt, const std::string& reason) {
  Notice(FPort, prompt, TMsgDlgType::mtError, {.path = FParity.SourcePath(), .reason = reason});
  return ocFailed;
}

}  // namespace vellisk
