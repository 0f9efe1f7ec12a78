#include "app/cli/folders.h"

#include <ostream>

#include "app/cli/language.h"
#include "platform/files/display_text.h"
#include "platform/files/files.h"
#include "platform/files/path_text.h"

namespace vellisk::cli {
namespace {

bool IsSeparator(char c) {
  return c == '/' || c == files::kPathDelim;
}

}  // namespace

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

std::string WithoutTrailingSeparators(std::string folder) {
  while (folder.size() > 1 && IsSeparator(folder.back())) folder.pop_back();
  return folder.size() == 1 && IsSeparator(folder[0]) ? std::string() : folder;
}

std::optional<std::string> NotAFile(const std::string& path) {
  if (files::KindOfPath(path) == files::PathKind::folder) return Tr("a folder, not a file");
  return std::nullopt;
}

}  // namespace vellisk::cli
