#pragma once
// The folders and files a request names, checked before a procedure starts:
// a folder is made when missing, as mkdir makes it.
#include <string>

namespace vellisk::engine {

enum class FolderState { Ready, NotAFolder, CannotMake };

struct FolderReadiness {
  FolderState state = FolderState::Ready;
  std::string reason;  // CannotMake: the system's
  bool Ready() const { return state == FolderState::Ready; }
};

// A restore's folder or a split's images folder: made if it was missing
// (its parent must exist).
FolderReadiness ReadyFolder(const std::string& path);

bool IsFolder(const std::string& path);

}  // namespace vellisk::engine
