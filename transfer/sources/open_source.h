#pragma once
// A SOURCE as a user names one: a folder (a mounted disk) or a floppy image
// file. Names are file-name bytes (UTF-8 on POSIX).
#include <memory>
#include <string>

#include "platform/files/file_io.h"
#include "transfer/piece_source.h"

namespace vellisk {

// A source, or why there is none.
struct SourceOpening {
  std::unique_ptr<PieceSource> source;
  std::string failure;  // "notes.img: not a floppy image this program can read: ..."
};

// A folder, also one that does not exist yet (a drive whose disk is not in:
// the restore asks for it); any other path must be a floppy image, read at
// once. Files are read through `io`.
SourceOpening OpenSource(const std::string& path, const std::string& codePage,
                         files::FileIo& io = files::SystemIo());

// The image file at `path`: the files of its root directory, with 8.3 names
// read in `codePage`.
SourceOpening OpenImageSource(const std::string& path, const std::string& codePage,
                              files::FileIo& io = files::SystemIo());

}  // namespace vellisk
