#include "app/cli/source.h"

#include <sys/stat.h>

#include "app/cli/sources_internal.h"

namespace vellisk::cli {

std::string AsciiLowered(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::unique_ptr<Source> OpenSource(const std::string& path, const std::string& codePage) {
  struct stat st {};
  // A missing path is a drive whose disk is not in yet: the restore asks for it.
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return MakeFolderSource(path);
  if (!S_ISREG(st.st_mode)) throw SourceError(path + ": neither a folder nor an image file");
  return MakeImageSource(path, codePage);
}

}  // namespace vellisk::cli
