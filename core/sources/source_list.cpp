/*
 * Joins several sources into one by asking them in the order given: listings are appended, and a
 * lookup stops at the first hit. A found piece carries its holder, so Open goes straight to that
 * source. At hand, ListPieces and MostPieces share one kept listing, while FindPiece and
 * ListEndingIn still ask the sources.
 */
#include "core/sources/source_list.h"

#include <algorithm>

namespace vellisk {

std::vector<std::string> SourceList::Labels() const {
  std::vector<std::string> labels;
  for (const auto& source : FSources) {
    for (std::string& label : source->Labels()) labels.push_back(std::move(label));
  }
  return labels;
}

// While a disk may change, every listing reads the disk again.
std::vector<FoundPiece> SourceList::ListPieces() {
  std::vector<FoundPiece> pieces;
  if (FAtHand) {
    // Copied, not moved: later calls and the counts in MostPieces need the kept listings whole.
    for (const auto& listing : Listings())
      pieces.insert(pieces.end(), listing.begin(), listing.end());
    return pieces;
  }
  for (const auto& source : FSources) {
    for (FoundPiece& piece : source->ListPieces()) pieces.push_back(std::move(piece));
  }
  return pieces;
}

std::vector<FoundPiece> SourceList::ListEndingIn(const std::string& ending) {
  std::vector<FoundPiece> found;
  for (const auto& source : FSources) {
    for (FoundPiece& file : source->ListEndingIn(ending)) found.push_back(std::move(file));
  }
  return found;
}

const std::vector<std::vector<FoundPiece>>& SourceList::Listings() {
  // A source with no pieces still adds an empty list, so listing i belongs to FSources[i].
  if (FListings.empty()) {
    for (const auto& source : FSources) FListings.push_back(source->ListPieces());
  }
  return FListings;
}

std::optional<std::int64_t> SourceList::MostPieces() {
  if (!FAtHand) return std::nullopt;
  std::int64_t most = 0;
  for (std::size_t i = 0; i < FSources.size(); ++i) {
    // The larger count of each source is summed: 224 slots with 3 pieces and 0 slots with 500
    // pieces give 724.
    most += std::max<std::int64_t>(FSources[i]->RootSlots(),
                                   static_cast<std::int64_t>(Listings()[i].size()));
  }
  return most;
}

std::optional<FoundPiece> SourceList::FindPiece(const std::string& pieceName) {
  for (const auto& source : FSources) {
    if (auto found = source->FindPiece(pieceName)) return found;
  }
  return std::nullopt;
}

Opened<PieceReader> SourceList::Open(const FoundPiece& piece, const PieceSpan& span) {
  if (!piece.Held())
    return Opened<PieceReader>::Failed(fat::FatReason{fat::FatFault::NoSourceHoldsIt});
  return piece.holder->Open(piece, span);
}

bool SourceList::HoldsAt(const std::string& path, const std::string& pieceName) {
  return std::any_of(FSources.begin(), FSources.end(),
                     [&](const auto& source) { return source->HoldsAt(path, pieceName); });
}

}  // namespace vellisk
