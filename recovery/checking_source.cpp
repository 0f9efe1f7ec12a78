/*
 * Checks pieces from an inner source against PAR2 data and rebuilds those that are lost or
 * damaged. Load looks for a set's data once and keeps the result in FSets under the lower-cased
 * stem, and the other methods work on that shared state. Open has Check compare a piece in memory;
 * a bad or missing one goes on to Rebuild, which first lets ReadAhead examine the rest of the set
 * and then stores what was rebuilt for later calls. Pieces of sets without usable PAR2 data pass
 * through unchecked.
 */
#include "recovery/checking_source.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "core/piece_naming.h"
#include "platform/files/path_text.h"
#include "recovery/parity_target.h"

namespace vellisk {
namespace {

// Bytes already checked, or a failure from the first read on.
class CheckedReader : public PieceReader {
 public:
  explicit CheckedReader(par2::Bytes bytes) : FBytes(std::move(bytes)) {}
  explicit CheckedReader(TUnrebuiltData failure) { Fail(std::move(failure)); }

  std::int32_t Read(void* buffer, std::int32_t count) override {
    if (Failed()) return 0;
    // FAt never passes the size, so the subtraction cannot wrap: 10 bytes read 4 at a time give 4,
    // 4, 2, then 0.
    const std::size_t taken = std::min(FBytes.size() - FAt, static_cast<std::size_t>(count));
    std::memcpy(buffer, FBytes.data() + FAt, taken);
    FAt += taken;
    return static_cast<std::int32_t>(taken);
  }

 private:
  par2::Bytes FBytes;
  std::size_t FAt = 0;
};

LostState LostBy(par2::Damage damage, const PieceBytes& read) {
  return {damage, read.bytes.size(), read.failure, read.Failed()};
}

}  // namespace

std::vector<FoundPiece> CheckingSource::ListPieces() {
  std::vector<FoundPiece> pieces = FInner.ListPieces();
  // Lower-cased names, so a piece that differs in case alone is not added twice.
  std::set<std::string> listed;
  std::vector<std::string> stems;
  for (const FoundPiece& piece : pieces) {
    listed.insert(files::AsciiLowered(piece.name));
    stems.push_back(StemOf(piece.name));
  }
  // A set whose every piece is lost is known by its PAR2 files alone.
  for (std::string& stem : ParityStems(FInner)) stems.push_back(std::move(stem));
  for (const std::string& stem : stems) {
    const Checked* set = Load(stem);
    if (!set || !set->data.set) continue;
    for (const par2::FileEntry& file : set->data.set->files) {
      // insert tests and records in one step: if A and B are listed and the set names pieces A, B
      // and C, C alone is added.
      if (PieceNumberOf(file.name) && listed.insert(files::AsciiLowered(file.name)).second) {
        pieces.push_back(PieceToRebuild(file.name));
      }
    }
  }
  return pieces;
}

std::optional<FoundPiece> CheckingSource::FindPiece(const std::string& pieceName) {
  if (auto found = FInner.FindPiece(pieceName)) return found;
  const Checked* set = SetFor(pieceName);
  // A lost piece counts as found when its set names it; Open then tries to rebuild it.
  if (!set || !set->data.set || !FindEntry(*set->data.set, pieceName)) return std::nullopt;
  return PieceToRebuild(pieceName);
}

Opened<PieceReader> CheckingSource::Open(const FoundPiece& piece, const PieceSpan& span) {
  Checked* set = SetFor(piece.name);
  if (!set || !set->data.set) return FInner.Open(piece, span);
  const par2::FileEntry* entry = FindEntry(*set->data.set, piece.name);
  // The set's data is usable but does not name this piece, so the caller gets a failing reader
  // instead of unchecked bytes.
  if (!entry) {
    FNote(
        {.event = RecoveryEvent::PieceNotInData, .places = set->data.places, .piece = piece.name});
    return std::make_unique<CheckedReader>(TUnrebuiltData{.why = urOtherPieces});
  }
  if (set->verifier && set->verifier->Verified(piece.place)) return FInner.Open(piece, span);
  Outcome outcome = Check(*set, *entry, piece);
  if (outcome.failure.why != urNone) return std::make_unique<CheckedReader>(outcome.failure);
  return std::make_unique<CheckedReader>(std::move(outcome.bytes));
}

CheckingSource::Checked* CheckingSource::SetFor(const std::string& pieceName) {
  if (!PieceNumberOf(pieceName)) return nullptr;
  return Load(StemOf(pieceName));
}

std::optional<std::int64_t> CheckingSource::MostPieces() {
  std::optional<std::int64_t> most = FInner.MostPieces();
  if (!most) return most;
  // Loading first brings in sets not looked up so far. With 5 from the inner source and two sets
  // offering 2 and 3 usable slices, the answer is 10.
  for (const std::string& stem : ParityStems(FInner)) Load(stem);
  for (const auto& [stem, set] : FSets) {
    if (set->data.set)
      *most += static_cast<std::int64_t>(par2::UsableRecoverySlices(*set->data.set));
  }
  return most;
}

// Once per set, whether its PAR2 data is found or not.
CheckingSource::Checked* CheckingSource::Load(const std::string& stem) {
  const std::string key = files::AsciiLowered(stem);
  if (const auto known = FSets.find(key); known != FSets.end()) return known->second.get();
  auto set = std::make_unique<Checked>();
  set->data = LoadParity(FInner, stem);
  if (set->data.set) set->repair = std::make_unique<par2::SetRepair>(*set->data.set);
  // With every disk at hand, each piece is checked just before its copy,
  // and then copied as it is.
  if (set->data.set && FInner.MostPieces()) {
    set->verifier = std::make_unique<PieceVerifier>(FInner, *set->data.set);
  }
  Announce(set->data);
  // Held by pointer, so a Checked stays put while FSets grows.
  return FSets.emplace(key, std::move(set)).first->second.get();
}

void CheckingSource::Announce(const ParityData& data) {
  // Nothing found means nothing to report; data found but unusable is reported.
  if (!data.Found()) return;
  if (!data.set) {
    FNote({.event = RecoveryEvent::DataNotUsed, .stem = data.stem, .trouble = data.trouble});
    return;
  }
  FNote({.event = RecoveryEvent::DataUsed,
         .places = data.places,
         .recoverable = par2::UsableRecoverySlices(*data.set),
         .trouble = data.trouble});
}

FoundPiece CheckingSource::PieceToRebuild(const std::string& pieceName) {
  // Naming itself as holder is how Check later knows there are no bytes to read.
  return {pieceName, pieceName, this};
}

CheckingSource::Outcome CheckingSource::Check(Checked& set, const par2::FileEntry& entry,
                                              const FoundPiece& piece) {
  // Rebuilt during an earlier call, so neither read nor checked again.
  if (const auto done = set.rebuilt.find(entry.name); done != set.rebuilt.end()) {
    return {done->second, {}};
  }
  if (piece.holder == this) {
    set.repair->MarkMissing(entry.name);
    return Rebuild(set, entry, {});
  }
  // One byte past the recorded length, so that an overlong piece is noticed: for 1000 bytes the
  // limit is 1001.
  PieceBytes read = ReadWhole(FInner, piece, entry.digests.length + 1);
  const par2::Damage damage = set.repair->Check(entry.name, read.bytes);
  if (damage == par2::Damage::None) return {std::move(read.bytes), {}};
  return Rebuild(set, entry, LostBy(damage, read));
}

CheckingSource::Outcome CheckingSource::Rebuild(Checked& set, const par2::FileEntry& entry,
                                                const LostState& lost) {
  set.whatLost[entry.name] = lost;
  ReadAhead(set, entry);
  par2::RebuildOutcome outcome = set.repair->Rebuild();
  if (outcome.kind == par2::RebuildKind::Rebuilt) {
    // Every piece lost is rebuilt at once; each is handed out when opened.
    for (std::size_t k = 0; k < outcome.pieces.size(); ++k) {
      const std::string& name = outcome.pieces[k];
      FNote({.event = RecoveryEvent::PieceRebuilt, .piece = name, .lost = set.whatLost[name]});
      set.rebuilt.emplace(name, std::move(outcome.rebuilt[k]));
    }
    // A rebuild that does not include this piece falls through to the failure below.
    if (const auto done = set.rebuilt.find(entry.name); done != set.rebuilt.end())
      return {done->second, {}};
  }
  TUnrebuiltData why = UnrebuiltBy(outcome);
  why.damaged = lost.damage != par2::Damage::None || lost.unreadable;
  FNote({.event = RecoveryEvent::PieceNotRebuilt, .piece = entry.name, .lost = lost, .why = why});
  return {{}, why};
}

// Every other piece not yet found good, since the rebuild needs them all.
void CheckingSource::ReadAhead(Checked& set, const par2::FileEntry& lost) {
  for (const par2::FileEntry& file : set.data.set->files) {
    // Compared by address, so lost must be the entry inside this set's own list. Verified pieces
    // are not read again.
    if (&file == &lost || set.repair->StateOf(file.name) == par2::PieceState::Verified) continue;
    // The inner source is asked, because this class's own FindPiece would also report lost pieces
    // as found.
    const auto found = FInner.FindPiece(file.name);
    if (!found) {
      set.repair->MarkMissing(file.name);
      set.whatLost[file.name] = {};
      continue;
    }
    const PieceBytes read = ReadWhole(FInner, *found, file.digests.length + 1);
    const par2::Damage damage = set.repair->Check(file.name, read.bytes);
    // Kept for the note that Rebuild sends if this piece is rebuilt too.
    if (damage != par2::Damage::None) set.whatLost[file.name] = LostBy(damage, read);
  }
}

}  // namespace vellisk
