/*
 * Creates folders where missing, tests for them, and trims separators off their paths.
 */
#include "transfer/engine/folders.h"

#include "platform/files/files.h"
#include "platform/files/path_text.h"

namespace vellisk::engine {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == files::kPathDelim;
}

}  // namespace

FolderReadiness ReadyFolder(const std::string& path) {
  const files::PathKind kind = files::KindOfPath(path);
  if (kind == files::PathKind::folder) return {};
  if (kind == files::PathKind::missing && files::MakeFolder(path)) return {};
  if (kind != files::PathKind::missing) return {FolderState::NotAFolder, {}};
  // Only a failed MakeFolder leads here, so the last error is still its own.
  return {FolderState::CannotMake, files::LastErrorText()};
}

// The loop spares the last character: "a//" becomes "a", while "/" and "//" both end up empty.
std::string WithoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  return folder.size() == 1 && IsSeparator(folder[0]) ? std::string() : folder;
}

bool IsFolder(const std::string& path) {
  return files::KindOfPath(path) == files::PathKind::folder;
}

}  // namespace vellisk::engine
