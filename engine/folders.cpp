/*
 * Sorts a path into a ready folder, made when missing, or the reason it is none.
 */
#include "engine/folders.h"

#include "platform/files/files.h"

namespace vellisk::engine {
FolderReadiness ReadyFolder(const std::string& path) {
  const files::PathKind kind = files::KindOfPath(path);
  if (kind == files::PathKind::Folder) return {};
  if (kind == files::PathKind::Missing && files::MakeFolder(path)) return {};
  if (kind != files::PathKind::Missing) return {FolderState::NotAFolder, {}};
  // Only a failed MakeFolder gets here; another system call first could replace its error.
  return {FolderState::CannotMake, files::LastErrorText()};
}

bool IsFolder(const std::string& path) {
  return files::KindOfPath(path) == files::PathKind::Folder;
}

}  // namespace vellisk::engine
