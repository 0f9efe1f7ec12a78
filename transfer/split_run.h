#pragma once
// One split: a file written as a piece set, disk by disk, onto a target.
#include <memory>
#include <optional>
#include <string>

#include "transfer/piece_naming.h"
#include "transfer/piece_set.h"
#include "transfer/piece_target.h"
#include "transfer/transfer_run.h"

namespace vellisk {

class SplitRun : private TransferRun {
 public:
  SplitRun(const RunSetting& setting, PieceTarget& target)
      : TransferRun(setting), FTarget(target) {}

  TOutcome btnSaveClick();

 private:
  TOutcome SaveFile(const std::string& sourcePath);
  bool SaveDisk(const TargetPiece& piece);
  TCheckResult CheckSaveTarget(const TargetPiece& piece);
  CopyResult CopyToPiece(PieceWriter& out);
  TOutcome RefuseName(NameRefusal refusal);
  bool FillHeader(const std::string& sourcePath);

  PieceTarget& FTarget;
  std::string FFileName;  // the bare name of the file being split
  std::string FSourcePath;
  std::unique_ptr<PieceReader> FInHandle;  // the source, open from SaveFile on
  std::optional<PiecePlan> FPlan;
  TOutcome FRefusal = ocRefused;
};

}  // namespace vellisk
