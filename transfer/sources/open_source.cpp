/*
 * Chooses the kind of source from what stat says of the path, and refuses what is neither folder,
 * block device nor regular file.
 */
#include "transfer/sources/open_source.h"

#include <sys/stat.h>

#include "transfer/folder_source.h"
#include "transfer/sources/device_source.h"

namespace vellisk {

SourceOpening OpenSource(const std::string& path, const std::string& codePage, files::FileIo& io) {
  struct stat st {};
  // A stat that fails for whatever reason counts as a folder too.
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return {MakeFolderSource(path, io), {}};
  if (S_ISBLK(st.st_mode)) return {std::make_unique<DeviceSource>(path, codePage), {}};
  if (!S_ISREG(st.st_mode)) return {nullptr, path + ": neither a folder nor an image file"};
  return OpenImageSource(path, codePage, io);
}

}  // namespace vellisk
