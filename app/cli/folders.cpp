#include "app/cli/folders.h"

#include <ostream>

#include "app/cli/display_text.h"
#include "app/cli/language.h"
#include "platform/files/files.h"

namespace vellisk::cli {

bool ReadyFolder(const std::string& path, std::ostream& err) {
  const files::PathKind kind = files::KindOfPath(path);
  if (kind == files::PathKind::folder) return true;
  if (kind == files::PathKind::missing && files::MakeFolder(path)) return true;
  const std::string why = files::LastErrorText();
  const std::string shown = files::DisplayText(path);
  if (kind != files::PathKind::missing) {
    err << "vellisk: " << Fill(Tr("{1}: not a folder"), {shown}) << "\n";
  } else {
    err << "vellisk: " << Fill(Tr("cannot make the folder {1}: {2}"), {shown, why}) << "\n";
  }
  return false;
}

std::optional<std::string> NotAFile(const std::string& path) {
  if (files::KindOfPath(path) == files::PathKind::folder) return Tr("a folder, not a file");
  return std::nullopt;
}

}  // namespace vellisk::cli
