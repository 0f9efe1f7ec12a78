#pragma once
// The pieces at the top level of a folder: the disk in the window's drive (its
// root read again for every piece, since the user may change the drive list
// between disks) or a folder that the command line was given.
#include <functional>

#include "core/piece_source.h"
#include "platform/files/file_io.h"

namespace vellisk {

class FolderSource : public PieceSource {
 public:
  // `root` gives the folder with its trailing separator; `label` names it.
  FolderSource(std::function<std::string()> root, std::string label,
               files::FileIo& io = files::SystemIo())
      : FRoot(std::move(root)), FLabel(std::move(label)), FIo(io) {}

  std::vector<std::string> Labels() const override { return {FLabel}; }
  std::vector<FoundPiece> ListPieces() override;
  std::vector<FoundPiece> ListEndingIn(const std::string& ending) override;
  std::optional<FoundPiece> FindPiece(const std::string& pieceName) override;
  Opened<PieceReader> Open(const FoundPiece& piece, const PieceSpan& span) override;
  // In the folder that was last listed.
  bool HoldsAt(const std::string& path, const std::string& pieceName) override;

 private:
  FoundPiece Found(const std::string& root, const std::string& name);

  std::function<std::string()> FRoot;
  std::string FLabel;
  files::FileIo& FIo;
  std::string FListedRoot;
};

// A fixed folder (a trailing separator is added when missing).
std::unique_ptr<FolderSource> MakeFolderSource(const std::string& folder,
                                               files::FileIo& io = files::SystemIo());

}  // namespace vellisk
