#pragma once
// One restore: a piece set read back from a source, disk by disk, into one
// file in the chosen folder.
#include <memory>
#include <optional>
#include <string>

#include "core/piece_set.h"
#include "core/piece_source.h"
#include "core/piece_target.h"
#include "core/restore_end.h"
#include "core/transfer_run.h"

namespace vellisk {

class RestoreRun : private TransferRun {
 public:
  // `end`, when given, follows the last piece. `throughPart`: the file is
  // written as NAME.part until it is whole (partial_restore.h).
  RestoreRun(const RunSetting& setting, PieceSource& source, RestoreEnd* end = nullptr,
             bool throughPart = false)
      : TransferRun(setting), FSource(source), FEnd(end), FThroughPart(throughPart) {}

  // The file goes into `targetFolder` under the name its header records.
  TOutcome Run(const std::string& targetFolder);

 private:
  bool ReadHeader(const FoundPiece& firstPiece);
  TOutcome RestoreFile(const std::string& targetPath);
  bool OpenTarget();
  bool OpenPartial();
  void RestoreDisks();
  bool Whole() const;
  void KeepPartial();
  void NamePartial(const std::string& targetPath);
  bool RestoreDisk(const PlannedPiece& piece);
  TCheckResult CheckRestoreSource(const std::optional<FoundPiece>& found,
                                  const PlannedPiece& piece);
  CopyResult CopyFromPiece(PieceReader& in);
  void WriteZerosFor(const PieceRun& run);
  std::unique_ptr<PieceReader> MayLeaveOut(std::unique_ptr<PieceReader> in, const FoundPiece& found,
                                           const PlannedPiece& piece);
  bool LeaveOut(const PlannedPiece& piece, TPromptData data);
  void AfterLastPiece();
  bool TargetIsAPiece(const std::string& targetPath) const;
  bool ReadsTheTarget(const PieceReader& in);
  void CloseTarget();

  PieceSource& FSource;
  RestoreEnd* FEnd;
  const bool FThroughPart;
  std::string FFileName;           // the bare name restored
  std::optional<PiecePlan> FPlan;  // named after the first piece found
  HeaderBytes FHeaderBytes{};      // as read
  std::string FOutPath;
  std::unique_ptr<FileWriter> FOutHandle;  // the file rebuilt
  // Whether zeros were filled in for bytes that a piece lacked: such a file is
  // not the original, so it is neither called finished nor given its time.
  bool FZeroFilled = false;
  // The data of the whole pieces, from the start, that no filled-in zero
  // precedes: what a .part keeps for a later restore to go on from.
  std::int64_t FWholeBytes = 0;
};

}  // namespace vellisk
