#pragma once
// Salvaging: a piece that is missing, short or unreadable part-way yields
// zeros for what it lacks, so that the restore goes on; every range of the
// rebuilt file that holds such zeros is remembered for the report. With every
// disk at hand, a run of missing pieces is filled with zeros all at once.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/piece_census.h"
#include "core/piece_source.h"

namespace vellisk {

struct MissingRange {
  std::int64_t offset = 0;  // in the rebuilt file
  std::int64_t length = 0;
  std::string piece;      // the piece's file name; the first of a run
  std::string lastPiece;  // the last of a run of missing pieces; empty for one piece
  bool operator==(const MissingRange&) const = default;
};

class SalvagingSource : public PieceSource {
 public:
  explicit SalvagingSource(PieceSource& inner) : FInner(inner) {}

  std::vector<std::string> Labels() const override { return FInner.Labels(); }
  std::vector<FoundPiece> ListPieces() override { return FInner.ListPieces(); }
  std::vector<FoundPiece> ListEndingIn(const std::string& ending) override {
    return FInner.ListEndingIn(ending);
  }
  // Every piece is found: one that the inner source lacks is all zeros.
  std::optional<FoundPiece> FindPiece(const std::string& pieceName) override;
  Opened<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) override;
  bool HoldsAt(const std::string& path, const std::string& pieceName) override {
    return FInner.HoldsAt(path, pieceName);
  }
  std::optional<std::int64_t> MostPieces() override { return FInner.MostPieces(); }
  std::int64_t RootSlots() const override { return FInner.RootSlots(); }
  // Only with every disk at hand: then what the inner source lists is all
  // there is, and a run of pieces missing from it is known at once.
  std::optional<PieceRun> ZeroFilledRun(const PiecePlan& plan, std::int32_t number) override;

  const std::vector<MissingRange>& Missing() const { return FMissing; }
  // Once the restored file was checked against recovery data: a piece found
  // whole there, or rebuilt, lacks nothing; one still lost lacks all of
  // `range`, its data.
  void Recovered(const std::string& piece);
  void Lost(const MissingRange& range);

 private:
  PieceSource& FInner;
  std::optional<PieceCensus> FCensus;  // listed once, when first needed
  std::vector<MissingRange> FMissing;
};

}  // namespace vellisk
