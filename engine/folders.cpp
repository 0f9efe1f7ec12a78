#include "engine/folders.h"

#include "platform/files/files.h"

namespace vellisk::engine {
FolderReadiness ReadyFolder(const std::string& path) {
  const files::PathKind kind = files::KindOfPath(path);
  if (kind == files::PathKind::folder) return {};
  if (kind == files::PathKind::missing && files::MakeFolder(path)) return {};
  if (kind != files::PathKind::missing) return {FolderState::NotAFolder, {}};
  return {FolderState::CannotMake, files::LastErrorText()};
}

bool IsFolder(const std::string& path) {
  return files::KindOfPath(path) == files::PathKind::folder;
}

}  // namespace vellisk::engine
