#pragma once
// Several SOURCEs as one piece source: piece k comes from the first SOURCE
// that holds it, whatever order the disks were imaged in.
#include <memory>
#include <vector>

#include "core/piece_source.h"

namespace vellisk {

class SourceList : public PieceSource {
 public:
  // `atHand`: every disk is here already (several SOURCEs, a batch run, a
  // check), so each SOURCE's directory is listed once and kept.
  SourceList(std::vector<std::unique_ptr<PieceSource>> sources, bool atHand)
      : FSources(std::move(sources)), FAtHand(atHand) {}

  std::vector<std::string> Labels() const override;
  // Each SOURCE's pieces in turn, in the order the SOURCEs were given.
  std::vector<FoundPiece> ListPieces() override;
  std::vector<FoundPiece> ListEndingIn(const std::string& ending) override;
  std::optional<FoundPiece> FindPiece(const std::string& pieceName) override;
  // By the SOURCE that found it.
  Opened<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) override;
  bool HoldsAt(const std::string& path, const std::string& pieceName) override;
  // At hand: what the SOURCEs' root directories could list together, each at
  // least as many as it lists already (a folder on a hard disk may hold a
  // whole set).
  std::optional<std::int64_t> MostPieces() override;

 private:
  const std::vector<std::vector<FoundPiece>>& Listings();

  std::vector<std::unique_ptr<PieceSource>> FSources;
  const bool FAtHand;
  std::vector<std::vector<FoundPiece>> FListings;  // at hand: one per SOURCE, once listed
};

}  // namespace vellisk
