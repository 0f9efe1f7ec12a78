#pragma once
// The SOURCEs of one run as the restore's piece source: piece k comes from
// the first SOURCE that holds it, whatever order the disks were imaged in.
#include <iosfwd>
#include <map>
#include <memory>
#include <vector>

#include "app/cli/source.h"

namespace vellisk::cli {

class SourceList : public PieceSource {
 public:
  // `report` hears which SOURCEs were searched for a piece none of them holds.
  SourceList(std::vector<std::unique_ptr<Source>> sources, std::ostream& report);

  std::optional<FirstPiece> FindFirstPiece() override;
  std::optional<std::string> FindPiece(const std::string& pieceName) override;
  std::unique_ptr<PieceReader> Open(const std::string& place, const PieceSpan& span) override;
  bool IsPiecePath(const std::string& path, const std::string& pieceName) override;

  const std::vector<std::unique_ptr<Source>>& Sources() const { return FSources; }

 private:
  std::string Remember(Source& source, const std::string& name);

  std::vector<std::unique_ptr<Source>> FSources;
  std::ostream& FReport;
  struct Found {
    Source* source;
    std::string name;
  };
  std::map<std::string, Found> FPlaces;
};

}  // namespace vellisk::cli
