#pragma once
// A SOURCE as a user names one: a folder (a mounted disk), a floppy image
// file (raw, FDI, DIM or D88, told apart by content) or a floppy drive's
// block device. Names are file-name bytes (UTF-8 on POSIX).
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/piece_source.h"
#include "formats/fat/held_medium.h"
#include "platform/files/file_io.h"

namespace vellisk {

// A source, or why there is none.
struct SourceOpening {
  std::unique_ptr<PieceSource> source;
  std::string failure;  // "notes.img: not a floppy image this program can read: ..."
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
