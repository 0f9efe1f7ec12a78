#pragma once
// A SOURCE as a user names one: a folder (a mounted disk), a floppy image
// file (raw, FDI, DIM or D88, told apart by content) or a floppy drive's
// block device. Names are file-name bytes (UTF-8 on POSIX).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/piece_source.h"
#include "formats/fat/fat_fault.h"
#include "formats/fat/held_medium.h"
#include "platform/files/file_io.h"

namespace vellisk {

// Why a SOURCE cannot be read.
enum class SourceFault {
  None,
  NeitherFolderNorImage,  // a path that is no folder, file or drive
  CannotOpen,             // an image file that cannot be opened
  TooLarge,               // a file larger than any disk image
  NotAnImage,             // no FAT volume or container this program reads: `fat`
  Unreadable,             // reading the image failed: `detail`
};

struct SourceFailure {
  SourceFault fault = SourceFault::None;
  std::string path;    // the SOURCE; "PATH#2" for the second disk of a file
  fat::FatReason fat;  // NotAnImage
  std::string detail;  // NotAnImage of FatFault::Other, Unreadable: the reader's or system's text
  fat::FatReason damage;  // NotAnImage: why the container the disk came from is not whole
  explicit operator bool() const { return fault != SourceFault::None; }
};

// The failure in English, naming the SOURCE: "notes.img: not a floppy image
// this program can read: ...".
std::string EnglishOf(const SourceFailure& failure);

// A source, or why there is none.
struct SourceOpening {
  std::unique_ptr<PieceSource> source;
  SourceFailure failure;
};

// A folder, also one that does not exist yet (a drive whose disk is not in:
// the restore asks for it); a block device, read again for every disk; any
// other path must be a floppy image file, read at once. Files are read
// through `io`.
SourceOpening OpenSource(const std::string& path, const std::string& codePage,
                         files::FileIo& io = files::SystemIo());

// The image file at `path`: the files of its root directory, with 8.3 names
// read in `codePage`. Only the directories are read now, the files' bytes as
// they are. A file of several disks (D88) gives a list of sources,
// one per disk, labelled "PATH#1", "PATH#2", ...
SourceOpening OpenImageSource(const std::string& path, const std::string& codePage,
                              files::FileIo& io = files::SystemIo());
// The same for the disks on `medium`, labelled `label`: a file opened so far
// only to read its directories, or a drive.
SourceOpening OpenDiskImages(const std::string& label,
                             const std::shared_ptr<fat::HeldMedium>& medium,
                             const std::string& codePage);
// The same for the bytes of an image already read.
SourceOpening OpenDiskImages(const std::string& label, std::vector<std::uint8_t> bytes,
                             const std::string& codePage);

}  // namespace vellisk
