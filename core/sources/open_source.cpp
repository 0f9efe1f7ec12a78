/*
 * Picks the source for a path by the kind of path alone, and puts failures into words. Folders and
 * devices get their source here with no failure set; a file goes on to OpenImageSource, whose
 * SourceFailure EnglishOf can turn into text.
 */
#include "core/sources/open_source.h"

#include "core/folder_source.h"
#include "core/sources/device_source.h"

namespace vellisk {

std::string EnglishOf(const SourceFailure& failure) {
  const std::string& path = failure.path;
  switch (failure.fault) {
    case SourceFault::NeitherFolderNorImage:
      return path + ": neither a folder nor an image file";
    case SourceFault::CannotOpen:
      return path + ": cannot be opened";
    case SourceFault::TooLarge:
      return path + ": larger than any disk image";
    case SourceFault::NotAnImage: {
      // FatFault::Other takes its text from `detail`; other faults are worded from the reason.
      // Container damage follows in brackets, as in "a.d88#2: ...: WHY (DAMAGE)".
      const std::string why =
          failure.fat.fault == fat::FatFault::Other ? failure.detail : fat::EnglishOf(failure.fat);
      return path + ": not a floppy image this program can read: " + why +
             (failure.damage.None() ? "" : " (" + fat::EnglishOf(failure.damage) + ")");
    }
    case SourceFault::Unreadable:
      return path + ": not a floppy image this program can read: cannot be read: " + failure.detail;
    case SourceFault::None:
      break;
  }
  return {};
}

SourceOpening OpenSource(const std::string& path, const std::string& codePage, files::FileIo& io) {
  const files::PathKind kind = files::KindOfPath(path);
  // A mistyped image name is Missing too, so it gives a folder source, not CannotOpen.
  if (kind == files::PathKind::Missing || kind == files::PathKind::Folder) {
    return {MakeFolderSource(path, io), {}};
  }
  if (kind == files::PathKind::Device) return {std::make_unique<DeviceSource>(path, codePage), {}};
  if (kind != files::PathKind::File) {
    return {nullptr, {.fault = SourceFault::NeitherFolderNorImage, .path = path}};
  }
  return OpenImageSource(path, codePage, io);
}

}  // namespace vellisk
