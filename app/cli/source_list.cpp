/*
 * Asks the sources in list order and remembers, for each place it hands out, which source answered
 * and under which name. A place must therefore come from FindFirstPiece or FindPiece before Open
 * can turn it into a reader. The list owns the sources, so the remembered pointers stay valid as
 * long as it does.
 */
#include "app/cli/source_list.h"

#include <algorithm>
#include <ostream>

namespace vellisk::cli {

SourceList::SourceList(std::vector<std::unique_ptr<Source>> sources, std::ostream& report)
    : FSources(std::move(sources)), FReport(report) {}

std::string SourceList::Remember(Source& source, const std::string& name) {
  std::string place = source.Place(name);
  // A place found again replaces its earlier entry, so the latest lookup decides what Open reads.
  FPlaces.insert_or_assign(place, Found{&source, name});
  return place;
}

std::optional<FirstPiece> SourceList::FindFirstPiece() {
  for (const auto& source : FSources) {
    if (const auto name = source->FirstPieceName())
      return FirstPiece{Remember(*source, *name), *name};
  }
  return std::nullopt;
}

std::optional<std::string> SourceList::FindPiece(const std::string& pieceName) {
  for (const auto& source : FSources) {
    if (const auto name = source->Find(pieceName)) return Remember(*source, *name);
  }
  FReport << "vellisk: " << pieceName << " is in none of:";
  for (const auto& source : FSources) FReport << " " << source->Label();
  FReport << std::endl;
  return std::nullopt;
}

bool SourceList::IsPiecePath(const std::string& path, const std::string& pieceName) {
  return std::any_of(FSources.begin(), FSources.end(),
                     [&](const auto& source) { return source->IsFileAt(path, pieceName); });
}

std::unique_ptr<PieceReader> SourceList::Open(const std::string& place, const PieceSpan&) {
  const auto found = FPlaces.find(place);
  // A place that was not remembered gives null; the sources are not searched again here.
  if (found == FPlaces.end()) return nullptr;
  return found->second.source->Open(found->second.name);
}

}  // namespace vellisk::cli
