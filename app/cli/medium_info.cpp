#include "app/cli/medium_info.h"

#include <sys/stat.h>

#include <ostream>

#include "app/cli/piece_info.h"
#include "platform/files/display_text.h"
#include "transfer/sources/open_source.h"

namespace vellisk::cli {
namespace {

// A file whose content is a disk (or several), as far as its first bytes
// tell; a piece file starts with its header, never a boot sector.
bool LooksLikeMedium(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  if (S_ISBLK(st.st_mode)) return true;
  return S_ISREG(st.st_mode) && OpenImageSource(path, "ASCII").source != nullptr;
}

}  // namespace

std::optional<bool> PrintMediumInfo(const std::string& path, const std::string& codePage,
                                    std::ostream& out, std::ostream& err) {
  if (!LooksLikeMedium(path)) return std::nullopt;
  const SourceOpening opening = OpenSource(path, codePage);
  if (!opening.source) {
    err << "vellisk: " << files::DisplayText(opening.failure) << "\n";
    return false;
  }
  const std::vector<FoundPiece> first = FirstPieces(*opening.source);
  if (first.empty()) {
    err << "vellisk: " << files::DisplayText(path) << " holds no first piece (*.000)\n";
    return false;
  }
  bool whole = true;
  for (const FoundPiece& piece : first) {
    out << "piece:      " << files::DisplayText(piece.place) << "\n";
    const auto reader = opening.source->Open(piece, {});
    whole = (reader && PrintHeaderInfo(*reader, piece.place, codePage, out, err)) && whole;
  }
  return whole;
}

}  // namespace vellisk::cli
