#include "core/folder_source.h"

#include "core/piece_naming.h"
#include "platform/files/path_text.h"

namespace vellisk {

std::vector<FoundPiece> FirstPieces(PieceSource& source) {
  std::vector<FoundPiece> first;
  for (FoundPiece& piece : source.ListPieces()) {
    if (PieceNumberOf(piece.name) == 0) first.push_back(std::move(piece));
  }
  return first;
}

FoundPiece FolderSource::Found(const std::string& root, const std::string& name) {
  return {name, root + name, this};
}

// Folders named like pieces are listed too, as the system's search lists
// them: opening one fails later, with its name in the message.
std::vector<FoundPiece> FolderSource::ListPieces() {
  FListedRoot = FRoot();
  std::vector<FoundPiece> pieces;
  for (const files::TSearchRec& entry : files::ListFolder(FListedRoot)) {
    if (PieceNumberOf(entry.Name)) pieces.push_back(Found(FListedRoot, entry.Name));
  }
  return pieces;
}

std::vector<FoundPiece> FolderSource::ListEndingIn(const std::string& ending) {
  const std::string root = FRoot();
  const std::string wanted = files::AsciiLowered(ending);
  std::vector<FoundPiece> found;
  for (const files::TSearchRec& entry : files::ListFolder(root)) {
    if (!entry.IsFolder && files::AsciiLowered(entry.Name).ends_with(wanted)) {
      found.push_back(Found(root, entry.Name));
    }
  }
  return found;
}

// The name as asked for first; then any spelling of it, since a set copied
// from a floppy to a file system that minds letter case may have come out as
// "REPORT.001" beside "report.000".
std::optional<FoundPiece> FolderSource::FindPiece(const std::string& pieceName) {
  const std::string root = FRoot();
  if (files::FileExists(root + pieceName)) return Found(root, pieceName);
  const std::string wanted = files::AsciiLowered(pieceName);
  for (const files::TSearchRec& entry : files::ListFolder(root)) {
    if (!entry.IsFolder && files::AsciiLowered(entry.Name) == wanted) {
      return Found(root, entry.Name);
    }
  }
  return std::nullopt;
}

Opened<PieceReader> FolderSource::Open(const FoundPiece& piece, const PieceSpan&) {
  std::unique_ptr<FilePieceReader> reader = FilePieceReader::Open(piece.place, FIo);
  if (!reader) return Opened<PieceReader>::Failed(files::LastErrorText());
  return reader;
}

bool FolderSource::HoldsAt(const std::string& path, const std::string& pieceName) {
  return files::SamePath(path, FListedRoot + pieceName);
}

std::unique_ptr<FolderSource> MakeFolderSource(const std::string& folder, files::FileIo& io) {
  const std::string root = files::AsFolderRoot(folder);
  return std::make_unique<FolderSource>([root] { return root; }, folder, io);
}

}  // namespace vellisk
