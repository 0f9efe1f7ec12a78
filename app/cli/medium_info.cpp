#include "app/cli/medium_info.h"

#include <ostream>

#include "app/cli/display_text.h"
#include "app/cli/language.h"
#include "app/cli/piece_info.h"
#include "platform/files/files.h"
#include "transfer/sources/open_source.h"

namespace vellisk::cli {
namespace {

// A file whose content is a disk (or several), as far as its first bytes
// tell; a piece file starts with its header, never a boot sector.
bool LooksLikeMedium(const std::string& path) {
  const files::PathKind kind = files::KindOfPath(path);
  if (kind == files::PathKind::device) return true;
  return kind == files::PathKind::file && OpenImageSource(path, "ASCII").source != nullptr;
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
    err << "vellisk: " << Fill(Tr("{1} holds no first piece (*.000)"), {files::DisplayText(path)})
        << "\n";
    return false;
  }
  bool whole = true;
  for (const FoundPiece& piece : first) {
    out << Fill(Tr("piece:      {1}"), {files::DisplayText(piece.place)}) << "\n";
    const auto reader = opening.source->Open(piece, {});
    whole = (reader && PrintHeaderInfo(*reader, piece.place, codePage, out, err)) && whole;
  }
  return whole;
}

}  // namespace vellisk::cli
