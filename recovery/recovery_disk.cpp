#include "recovery/recovery_disk.h"

#include <algorithm>
#include <optional>

#include "platform/files/files.h"
#include "recovery/in_place_check.h"
#include "recovery/par2/recovery_names.h"
#include "recovery/par2/set_writer.h"
#include "recovery/parity_target.h"
#include "recovery/recovery_layout.h"

namespace vellisk {
namespace {

using Kind = TMsgDlgType;

constexpr std::int32_t kReadBytes = 256 * 1024;

}  // namespace

bool RecoveryDisk::MayLeaveOut(const PlannedPiece& piece) {
  return FChoices.leaveOut && !FChecking.Checks(piece.name);
}

TOutcome RecoveryDisk::AfterLastPiece(TOutcome outcome, const RestoredFile& restored) {
  const PiecePlan& plan = restored.plan;
  if (!Due(plan)) return outcome == ocFinished ? Whole() : outcome;
  TUnrebuilt whyNone = urNone;
  ParityData data = AskForTheDisk(plan, whyNone);
  if (!data.set) return NotChecked(outcome, plan, whyNone, restored);
  std::vector<Entry> entries;
  if (!DescribesThePlan(data, plan, entries)) {
    Notice(FPort, prCannotRead, Kind::mtError,
           {.disk = RecoveryDiskNumber(plan.Count(), 0),
            .path = data.places.front(),
            .unrebuilt = {.why = urOtherSet, .setPiece = plan.Piece(0).name}});
    return NotChecked(outcome, plan, urOtherSet, restored);
  }
  // Mostly every piece matches, as checked in the file; what does not is
  // then rebuilt through the repair, which takes every piece one by one.
  const std::optional<std::size_t> lost = LostInPlace(entries, restored);
  if (!lost) return ocFailed;
  if (*lost == 0) return EveryPieceMatches(entries, data.places);
  AskForMoreDisks(data, *lost);
  par2::SetRepair repair(*data.set);
  if (!ReadBack(repair, entries, restored)) return ocFailed;
  return Rebuild(repair, entries, restored, data.places);
}

bool RecoveryDisk::Due(const PiecePlan& plan) {
  if (FChecking.Checks(plan.Piece(0).name)) return false;
  return FChoices.always || !FLeftOut.empty();
}

// Looked for on the disks after the last piece, one after the other, until
// what they held describes the set: a large set's description may be cut
// over two disks. A disk lost can be stood in for by its copy, whatever the
// number asked for: the files in the drive are read, not its number. Nothing,
// and why, when no usable PAR2 data of the set is given.
ParityData RecoveryDisk::AskForTheDisk(const PiecePlan& plan, TUnrebuilt& whyNone) {
  ParityData data;
  data.stem = StemOf(plan.Piece(0).name);
  FNextDisk = RecoveryDiskNumber(plan.Count(), 0);
  whyNone = urNoRecoveryDisk;
  while (Ask(FPort, prInsertDisk, Kind::mtConfirmation, {.disk = FNextDisk}) == mrYes) {
    if (GatherParity(FDisks, data, FGathered) > 0) {
      ++FNextDisk;
      AssembleParity(data, FGathered);
      if (data.set) return data;
      continue;
    }
    const std::string index = par2::IndexFileName(data.stem);
    if (Ask(FPort, prPieceMissing, Kind::mtWarning,
            {.disk = FNextDisk, .path = index, .searched = FDisks.Labels()}) == mrNo) {
      break;
    }
  }
  if (data.Found()) {
    Notice(FPort, prCannotRead, Kind::mtError,
           {.disk = RecoveryDiskNumber(plan.Count(), 0),
            .path = data.places.front(),
            .parity = std::make_shared<const ParityTrouble>(data.trouble)});
    whyNone = urUnusable;
  }
  return {};
}

// The same pieces, every one of them, as the header plans.
bool RecoveryDisk::DescribesThePlan(const ParityData& data, const PiecePlan& plan,
                                    std::vector<Entry>& entries) {
  if (static_cast<std::int64_t>(data.set->files.size()) != plan.Count()) return false;
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    const PlannedPiece piece = plan.Piece(k);
    const par2::FileEntry* file = FindEntry(*data.set, piece.name);
    if (!file) return false;
    entries.push_back({piece, file});
  }
  return true;
}

// Each piece as it went into the file, the header as read, then its data,
// one after the other: how many do not match; nothing when the file cannot
// be read.
std::optional<std::size_t> RecoveryDisk::LostInPlace(const std::vector<Entry>& entries,
                                                     const RestoredFile& restored) {
  std::vector<PieceInPlace> pieces;
  for (const Entry& entry : entries) {
    const PieceSpan& span = entry.piece.span;
    const par2::ByteView header =
        span.headerBytes > 0 ? par2::ByteView(restored.header) : par2::ByteView();
    pieces.push_back({span.fileOffset, span.dataBytes, header, &entry.file->digests});
  }
  const InPlaceMatch match = MatchInPlace(restored.file.File(), restored.file.Io(), pieces);
  if (!match.failure.empty()) {
    Notice(FPort, prCannotRead, Kind::mtError, {.path = restored.path, .reason = match.failure});
    return std::nullopt;
  }
  return static_cast<std::size_t>(std::count(match.matched.begin(), match.matched.end(), false));
}

// `split --parity N` puts one recovery slice on each disk after the
// description: while those at hand are fewer than the pieces lost, the next
// disk is asked for, until the user has no more. A disk that adds no slice
// of the set is asked for again, or, when the user would rather not, ends
// the asking.
void RecoveryDisk::AskForMoreDisks(ParityData& data, std::size_t lost) {
  while (data.set->recovery.size() < lost &&
         Ask(FPort, prInsertDisk, Kind::mtConfirmation, {.disk = FNextDisk}) == mrYes) {
    ParityData more;
    more.stem = data.stem;
    GatherParity(FDisks, more, FGathered);
    AssembleParity(more, FGathered);
    std::size_t added = 0;
    if (more.set && more.set->setId == data.set->setId) {
      for (auto& [exponent, slice] : more.set->recovery)
        added += data.set->recovery.emplace(exponent, std::move(slice)).second ? 1 : 0;
    }
    if (added > 0) {
      data.places.insert(data.places.end(), more.places.begin(), more.places.end());
      ++FNextDisk;
      continue;
    }
    const std::string wanted = par2::AnyRecoveryFileName(data.stem);
    if (Ask(FPort, prPieceMissing, Kind::mtWarning,
            {.disk = FNextDisk, .path = wanted, .searched = FDisks.Labels()}) == mrNo) {
      return;
    }
  }
}

// Each piece as it went into the file, for the repair: the header as read,
// then its data.
bool RecoveryDisk::ReadBack(par2::SetRepair& repair, const std::vector<Entry>& entries,
                            const RestoredFile& restored) {
  FileWriter& file = restored.file;
  std::vector<std::uint8_t> buffer(kReadBytes);
  for (const Entry& entry : entries) {
    const PieceSpan& span = entry.piece.span;
    repair.Begin(entry.file->name);
    if (span.headerBytes > 0) repair.Update(restored.header);
    bool read = files::FileSeek(file.File(), span.fileOffset);
    for (std::int64_t left = span.dataBytes; read && left > 0;) {
      const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(left, kReadBytes));
      const std::int32_t got = file.Io().Read(file.File(), buffer.data(), want);
      read = got > 0;
      if (read) repair.Update({buffer.data(), static_cast<std::size_t>(got)});
      left -= got;
    }
    repair.End();
    if (!read) {
      Notice(FPort, prCannotRead, Kind::mtError,
             {.path = restored.path, .reason = files::LastErrorText()});
      return false;
    }
  }
  return true;
}

TOutcome RecoveryDisk::Rebuild(par2::SetRepair& repair, const std::vector<Entry>& entries,
                               const RestoredFile& restored,
                               const std::vector<std::string>& places) {
  std::vector<Entry> lost;
  for (const Entry& entry : entries) {
    if (repair.StateOf(entry.file->name) != par2::PieceState::Verified) {
      lost.push_back(entry);
    } else if (FSalvage) {
      FSalvage->Recovered(entry.piece.name);
    }
  }
  if (lost.empty()) return EveryPieceMatches(entries, places);
  const par2::RebuildOutcome rebuilt = repair.Rebuild();
  if (rebuilt.kind != par2::RebuildKind::Rebuilt) {
    return StillLost(lost, UnrebuiltBy(rebuilt), restored);
  }
  for (const Entry& entry : lost) {
    const auto at = std::find(rebuilt.pieces.begin(), rebuilt.pieces.end(), entry.file->name);
    const par2::Bytes& bytes =
        rebuilt.rebuilt[static_cast<std::size_t>(at - rebuilt.pieces.begin())];
    if (!WriteRebuilt(entry, bytes, restored)) return ocFailed;
    FNote({.event = RecoveryEvent::PieceRebuilt,
           .places = places,
           .piece = entry.piece.name,
           .lost = StateOf(entry)});
    if (FSalvage) FSalvage->Recovered(entry.piece.name);
  }
  return Whole();
}

// The piece's data in its place; its header, when it has one, is the one
// already read.
bool RecoveryDisk::WriteRebuilt(const Entry& entry, const par2::Bytes& bytes,
                                const RestoredFile& restored) {
  const PieceSpan& span = entry.piece.span;
  FileWriter& file = restored.file;
  const std::uint8_t* data = bytes.data() + span.headerBytes;
  const auto count = static_cast<std::int32_t>(span.dataBytes);
  if (files::FileSeek(file.File(), span.fileOffset) && file.Write(data, count) && file.Flush()) {
    return true;
  }
  const std::string why = file.Failure().empty() ? files::LastErrorText() : file.Failure();
  Notice(FPort, prCannotWrite, Kind::mtError, {.path = restored.path, .reason = why});
  return false;
}

// What salvaging took for lost is whole again.
TOutcome RecoveryDisk::EveryPieceMatches(const std::vector<Entry>& entries,
                                         const std::vector<std::string>& places) {
  if (FSalvage)
    for (const Entry& entry : entries) FSalvage->Recovered(entry.piece.name);
  FNote({.event = RecoveryEvent::EveryPieceMatches, .places = places});
  return Whole();
}

// Salvaging, a lost piece is zeros as a whole, unless the salvage already
// knows what it lacks.
TOutcome RecoveryDisk::StillLost(const std::vector<Entry>& lost, TUnrebuiltData why,
                                 const RestoredFile& restored) {
  for (const Entry& entry : lost) {
    const PlannedPiece& piece = entry.piece;
    why.damaged = Damaged(entry);
    Notice(FPort, prPieceLost, Kind::mtError,
           {.disk = piece.span.number + 1, .path = piece.name, .unrebuilt = why});
    if (!FSalvage) continue;
    const auto& missing = FSalvage->Missing();
    const bool known = std::any_of(missing.begin(), missing.end(),
                                   [&](const MissingRange& r) { return r.piece == piece.name; });
    if (known) continue;
    const par2::Bytes zeros(static_cast<std::size_t>(piece.span.Length()));
    if (!WriteRebuilt(entry, zeros, restored)) return ocFailed;
    FSalvage->Lost({piece.span.fileOffset, piece.span.dataBytes, piece.name});
  }
  return FSalvage ? ocSalvaged : ocFailed;
}

// Without PAR2 data, what was left out stays lost; a check that was asked
// for and not made does not end "finished".
TOutcome RecoveryDisk::NotChecked(TOutcome outcome, const PiecePlan& plan, TUnrebuilt why,
                                  const RestoredFile& restored) {
  std::vector<Entry> lost;
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    const PlannedPiece piece = plan.Piece(k);
    if (FLeftOut.contains(piece.name)) lost.push_back({piece, nullptr});
  }
  if (!lost.empty()) return StillLost(lost, {why}, restored);
  if (outcome == ocSalvaged) return ocSalvaged;
  if (why != urNoRecoveryDisk) return ocFailed;
  Notice(FPort, prCancelled, Kind::mtWarning, {});
  return ocDeclined;
}

TOutcome RecoveryDisk::Whole() {
  if (FSalvage && !FSalvage->Missing().empty()) return ocSalvaged;
  return ocFinished;
}

LostState RecoveryDisk::StateOf(const Entry& entry) const {
  return {FLeftOut.contains(entry.piece.name) ? par2::Damage::None : par2::Damage::WrongContent};
}

}  // namespace vellisk
