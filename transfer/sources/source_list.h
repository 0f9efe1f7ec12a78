#pragma once
// Several SOURCEs as one piece source: piece k comes from the first SOURCE
// that holds it, whatever order the disks were imaged in.
#include <memory>
#include <vector>

#include "transfer/piece_source.h"

namespace vellisk {

class SourceList : public PieceSource {
 public:
  explicit SourceList(std::vector<std::unique_ptr<PieceSource>> sources)
      : FSources(std::move(sources)) {}

  std::vector<std::string> Labels() const override;
  // Each SOURCE's pieces in turn, in the order the SOURCEs were given.
  std::vector<FoundPiece> ListPieces() override;
  std::optional<FoundPiece> FindPiece(const std::string& pieceName) override;
  // By the SOURCE that found it.
  std::unique_ptr<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) override;
  bool HoldsAt(const std::string& path, const std::string& pieceName) override;

  const std::vector<std::unique_ptr<PieceSource>>& Sources() const { return FSources; }

 private:
  std::vector<std::unique_ptr<PieceSource>> FSources;
};

}  // namespace vellisk
