#pragma once
// --salvage: a piece that is missing, short or unreadable part-way yields
// zeros for what it lacks, so that the restore goes on; every range of the
// rebuilt file that holds such zeros is remembered for the report.
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include "transfer/piece_source.h"

namespace vellisk::cli {

struct MissingRange {
  std::int64_t offset = 0;  // in the rebuilt file
  std::int64_t length = 0;
  std::string piece;  // the piece's file name
};

class SalvagingSource : public PieceSource {
 public:
  explicit SalvagingSource(PieceSource& inner) : FInner(inner) {}

  std::optional<FirstPiece> FindFirstPiece() override { return FInner.FindFirstPiece(); }
  std::optional<std::string> FindPiece(const std::string& pieceName) override;
  std::unique_ptr<PieceReader> Open(const std::string& place, const PieceSpan& span) override;
  bool IsPiecePath(const std::string& path, const std::string& pieceName) override {
    return FInner.IsPiecePath(path, pieceName);
  }

  const std::vector<MissingRange>& Missing() const { return FMissing; }

 private:
  PieceSource& FInner;
  std::map<std::string, std::string> FPieceNames;  // place → piece name
  std::vector<MissingRange> FMissing;
};

// "missing: offset FROM length LENGTH (PIECE)", one line per range.
void PrintMissing(const std::vector<MissingRange>& missing, std::ostream& out);

}  // namespace vellisk::cli
