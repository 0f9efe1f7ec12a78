#include "core/sources/open_source.h"

#include "core/folder_source.h"
#include "core/sources/device_source.h"

namespace vellisk {

SourceOpening OpenSource(const std::string& path, const std::string& codePage, files::FileIo& io) {
  const files::PathKind kind = files::KindOfPath(path);
  if (kind == files::PathKind::Missing || kind == files::PathKind::Folder) {
    return {MakeFolderSource(path, io), {}};
  }
  if (kind == files::PathKind::Device) return {std::make_unique<DeviceSource>(path, codePage), {}};
  if (kind != files::PathKind::File) {
    return {nullptr, path + ": neither a folder nor an image file"};
  }
  return OpenImageSource(path, codePage, io);
}

}  // namespace vellisk
