#pragma once
// One split: a file written as a piece set, disk by disk, onto a target.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/piece_compare.h"
#include "core/piece_set.h"
#include "core/piece_target.h"
#include "core/split_choices.h"
#include "core/split_end.h"
#include "core/split_header.h"
#include "core/transfer_run.h"
#include "platform/files/files.h"

namespace vellisk {

class SplitRun : private TransferRun {
 public:
  SplitRun(const RunSetting& setting, PieceTarget& target, const SplitChoices& choices,
           SplitEnd* end)
      : TransferRun(setting), FTarget(target), FChoices(choices), FEnd(end) {}

  // A file of size list entry `sizeIndex` per piece; the last set's piece
  // size when it names none.
  TOutcome Run(const std::string& sourcePath, int sizeIndex);

 private:
  TOutcome SaveFile(const std::string& sourcePath);
  bool SaveDisk(const TargetPiece& piece);
  TCheckResult CheckSaveTarget(const TargetPiece& piece);
  CopyResult CopyToPiece(PieceWriter& out, const PieceSpan& span);
  TOutcome RefuseSource(SplitRefusal refusal, const std::string& sourcePath);
  // False (after saying so) when a disk asked for by number is beyond the set.
  bool OnlyFitsTheSet();
  // On to the next disk to write, or the end once the chosen disks are done.
  void NextDisk();
  // True when the piece reads back from its disk as written. Otherwise the
  // user hears which disk and what failed, and may put in another disk for
  // the same piece (false, with the disk at hand) or end the run.
  bool Verified(const TargetPiece& piece);
  std::unique_ptr<PieceWriter> Recorded(std::unique_ptr<PieceWriter> out);
  void ReportMismatch(const TargetPiece& piece, const PieceComparison& compared);
  // With SplitChoices::watchSource: whether the file changed since the last
  // look; then at the end, instead of the finish, which disks to write again
  // (true: the run failed so).
  void LookAtSource();
  bool EndsChanged();

  PieceTarget& FTarget;
  const SplitChoices& FChoices;
  SplitEnd* FEnd;         // what follows the pieces, if anything
  std::string FFileName;  // the bare name of the file being split
  std::string FSourcePath;
  std::unique_ptr<FilePieceReader> FInHandle;  // the source, open from SaveFile on
  // What was written to the piece at hand, when it is to be read back.
  std::optional<PieceRecord> FWritten;
  std::optional<PiecePlan> FPlan;
  std::size_t FOnlyDone = 0;  // disks of FChoices.only written so far
  // The user has put in another disk for the same piece: it is not asked for.
  bool FDiskAtHand = false;
  // Watching the source: its stamp when last seen, the disks written so far,
  // and those to write again after a change was seen (ascending).
  std::optional<files::FileStamp> FSourceStamp;
  std::vector<std::int32_t> FDisksWritten;
  std::vector<std::int32_t> FDisksStale;
  bool FSizeChanged = false;
};

}  // namespace vellisk
