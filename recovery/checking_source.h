#pragma once
// A source whose pieces are checked against their PAR2 MD5s as they are
// opened, when the sources hold PAR2 data for the set (NAME.par2 and
// NAME.vol0+1.par2 beside the pieces). A piece that is missing or damaged is
// rebuilt from the recovery data and the other pieces, which are read ahead
// for it. A piece that cannot be rebuilt cannot be read either: its reader
// fails at once, saying why, so that the restore ends with an error that
// names it (or, salvaging, stands in zeros for it). Sets without PAR2 data
// pass through untouched.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/piece_source.h"
#include "recovery/par2/set_repair.h"
#include "recovery/parity_data.h"
#include "recovery/piece_verifier.h"
#include "recovery/recovery_note.h"

namespace vellisk {

class CheckingSource : public PieceSource {
 public:
  // `note` hears, once per set, which PAR2 data is used or why none is, and
  // each piece rebuilt.
  using Note = std::function<void(const RecoveryNote&)>;
  CheckingSource(PieceSource& inner, Note note) : FInner(inner), FNote(std::move(note)) {}

  std::vector<std::string> Labels() const override { return FInner.Labels(); }
  // Also the pieces that PAR2 data names and no source holds (a lost first
  // piece among them), as pieces to rebuild.
  std::vector<FoundPiece> ListPieces() override;
  std::vector<FoundPiece> ListEndingIn(const std::string& ending) override {
    return FInner.ListEndingIn(ending);
  }
  std::optional<FoundPiece> FindPiece(const std::string& pieceName) override;
  // The whole piece is read and checked here; the reader hands out bytes
  // that matched their MD5, or rebuilt ones.
  Opened<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) override;
  bool HoldsAt(const std::string& path, const std::string& pieceName) override {
    return FInner.HoldsAt(path, pieceName);
  }
  // Also the pieces that the recovery data found so far can rebuild: they
  // need no place on the disks given.
  std::optional<std::int64_t> MostPieces() override;
  std::int64_t RootSlots() const override { return FInner.RootSlots(); }

  // Whether PAR2 data for the set of that piece is at hand, so that its
  // pieces are checked here.
  bool Checks(const std::string& pieceName) {
    const Checked* set = SetFor(pieceName);
    return set && set->data.set;
  }

 private:
  struct Checked {
    ParityData data;
    std::unique_ptr<PieceVerifier> verifier;  // with every disk at hand only
    std::unique_ptr<par2::SetRepair> repair;
    std::map<std::string, par2::Bytes> rebuilt;  // by the set's name of the piece
    std::map<std::string, LostState> whatLost;   // how each lost piece was found
  };
  struct Outcome {
    par2::Bytes bytes;
    TUnrebuiltData failure;  // why none, when they are not to be had
  };

  Checked* SetFor(const std::string& pieceName);
  Checked* Load(const std::string& stem);
  void Announce(const ParityData& data);
  FoundPiece PieceToRebuild(const std::string& pieceName);
  Outcome Check(Checked& set, const par2::FileEntry& entry, const FoundPiece& piece);
  Outcome Rebuild(Checked& set, const par2::FileEntry& entry, const LostState& lost);
  void ReadAhead(Checked& set, const par2::FileEntry& lost);

  PieceSource& FInner;
  Note FNote;
  std::map<std::string, std::unique_ptr<Checked>> FSets;  // by lower-case stem
};

}  // namespace vellisk
