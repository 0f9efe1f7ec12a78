#pragma once
// The recovery disks of a restore whose disks come one by one: the PAR2
// data that `split --parity` writes on the disks after the last piece. The
// first is asked for after the last piece, with the same question and the
// next number, when a piece was left out, or always when the user says the
// set has one. Every piece is then checked against its MD5, read back from
// the restored file (the first piece's header as read from its disk); while
// the pieces that do not match outnumber the recovery slices at hand, the
// next disk is asked for; and the lost pieces are rebuilt in their places. A
// set whose PAR2 data was at hand from the start is checked as it is read
// (CheckingSource) and needs no such disk.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/restore_end.h"
#include "core/sources/salvage.h"
#include "recovery/checking_source.h"
#include "recovery/par2/set_repair.h"
#include "recovery/parity_data.h"

namespace vellisk {

struct RecoveryChoices {
  // Ask for the recovery disk even when nothing was left out (restore --parity).
  bool always = false;
  // Offer to go on without a piece that no disk holds: someone answers, and
  // the disks come one by one.
  bool leaveOut = false;
};

class RecoveryDisk : public RestoreEnd {
 public:
  using Note = CheckingSource::Note;
  // `disks`: where the recovery disk is looked for; `checking`: whether the
  // set's PAR2 data was at hand; `salvage`: when salvaging, its record of
  // zeros, which the check amends (what is rebuilt is zeros no longer, what
  // is still lost is zeros as a whole).
  RecoveryDisk(TransferPort& port, PieceSource& disks, CheckingSource& checking,
               RecoveryChoices choices, Note note, SalvagingSource* salvage = nullptr)
      : FPort(port),
        FDisks(disks),
        FChecking(checking),
        FChoices(choices),
        FNote(std::move(note)),
        FSalvage(salvage) {}

  bool MayLeaveOut(const PlannedPiece& piece) override;
  void LeftOut(const PlannedPiece& piece) override { FLeftOut.insert(piece.name); }
  TOutcome AfterLastPiece(TOutcome outcome, const RestoredFile& restored) override;

 private:
  // A piece of the plan and its file in the PAR2 data.
  struct Entry {
    PlannedPiece piece;
    const par2::FileEntry* file;
  };

  bool Due(const PiecePlan& plan);
  ParityData AskForTheDisk(const PiecePlan& plan, TUnrebuilt& whyNone);
  bool DescribesThePlan(const ParityData& data, const PiecePlan& plan, std::vector<Entry>& entries);
  std::optional<std::size_t> LostInPlace(const std::vector<Entry>& entries,
                                         const RestoredFile& restored);
  void AskForMoreDisks(ParityData& data, std::size_t lost);
  TOutcome EveryPieceMatches(const std::vector<Entry>& entries,
                             const std::vector<std::string>& places);
  bool ReadBack(par2::SetRepair& repair, const std::vector<Entry>& entries,
                const RestoredFile& restored);
  TOutcome Rebuild(par2::SetRepair& repair, const std::vector<Entry>& entries,
                   const RestoredFile& restored, const std::vector<std::string>& places);
  bool WriteRebuilt(const Entry& entry, const par2::Bytes& bytes, const RestoredFile& restored);
  TOutcome StillLost(const std::vector<Entry>& lost, TUnrebuiltData why,
                     const RestoredFile& restored);
  TOutcome NotChecked(TOutcome outcome, const PiecePlan& plan, TUnrebuilt why,
                      const RestoredFile& restored);
  TOutcome Whole();
  LostState StateOf(const Entry& entry) const;
  bool Damaged(const Entry& entry) const { return !FLeftOut.contains(entry.piece.name); }

  TransferPort& FPort;
  PieceSource& FDisks;
  CheckingSource& FChecking;
  const RecoveryChoices FChoices;
  Note FNote;
  SalvagingSource* FSalvage;
  std::set<std::string> FLeftOut;  // by the plan's name
  // What the recovery disks held so far, and the number of the next one.
  par2::SetReader FGathered;
  std::int64_t FNextDisk = 0;
};

}  // namespace vellisk
