#include "core/sources/open_source.h"

#include "core/folder_source.h"
#include "core/sources/device_source.h"

namespace vellisk {

SourceOpening OpenSource(const std::string& path, const std::string& codePage, files::FileIo& io) {
  const files::PathKind kind = files::KindOfPath(path);
  if (kind == files::PathKind::missing || kind == files::PathKind::folder) {
    return {MakeFolderSource(path, io), {}};
  }
  if (kind == files::PathKind::device) return {std::make_unique<DeviceSource>(path, codePage), {}};
  if (kind != files::PathKind::file) {
    return {nullptr, path + ": neither a folder nor an image file"};
  }
  return OpenImageSource(path, codePage, io);
}

}  // namespace vellisk
