/*
 * Words a folder's failed readiness as one translated line on the error stream, and supplies the
 * text for a folder given as a file.
 */
#include "app/cli/folders.h"

#include <ostream>

#include "app/cli/language.h"
#include "app/cli/display_text.h"

namespace vellisk::cli {

void SayFolderUnready(const std::string& path, const engine::FolderReadiness& folder,
                      std::ostream& err) {
  const std::string shown = files::DisplayText(path);
  if (folder.state == engine::FolderState::NotAFolder) {
    err << "vellisk: " << Fill(Tr("{1}: not a folder"), {shown}) << "\n";
  } else {
    // Every state but NotAFolder lands here, so call this only for a folder that is not ready.
    err << "vellisk: " << Fill(Tr("cannot make the folder {1}: {2}"), {shown, folder.reason})
        << "\n";
  }
}

std::string NotAFileText() {
  return Tr("a folder, not a file");
}

}  // namespace vellisk::cli
