#pragma once
// Salvaging: a piece that is missing, short or unreadable part-way yields
// zeros for what it lacks, so that the restore goes on; every range of the
// rebuilt file that holds such zeros is remembered for the report.
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/piece_source.h"

namespace vellisk {

struct MissingRange {
  std::int64_t offset = 0;  // in the rebuilt file
  std::int64_t length = 0;
  std::string piece;  // the piece's file name
  bool operator==(const MissingRange&) const = default;
};

class SalvagingSource : public PieceSource {
 public:
  explicit SalvagingSource(PieceSource& inner) : FInner(inner) {}

  std::vector<std::string> Labels() const override { return FInner.Labels(); }
  std::vector<FoundPiece> ListPieces() override { return FInner.ListPieces(); }
  // Every piece is found: one that the inner source lacks is stood in for.
  std::optional<FoundPiece> FindPiece(const std::string& pieceName) override;
  std::unique_ptr<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) override;
  bool HoldsAt(const std::string& path, const std::string& pieceName) override {
    return FInner.HoldsAt(path, pieceName);
  }

  const std::vector<MissingRange>& Missing() const { return FMissing; }

 private:
  PieceSource& FInner;
  std::vector<MissingRange> FMissing;
};

}  // namespace vellisk
