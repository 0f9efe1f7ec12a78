#pragma once
// Floppy image files and floppy drives as sector devices, opened with the
// checks that keep a write away from anything that is not a floppy of ours:
// a drive is opened exclusively (so never while it is mounted or in use),
// nothing larger than a floppy is taken, and a medium to be written must
// hold a FAT12 or FAT16 volume. Every check runs before the first write.
#include <cstdint>
#include <memory>
#include <string>

#include "formats/fat/sector_device.h"

namespace vellisk::fat {

// Why a medium cannot be used, as a front end needs to know it: each has
// its own question or message.
enum class MediumProblem {
  None,
  NotReady,       // no disk in the drive (no medium, or a size of zero)
  Missing,        // nothing at that path
  AlreadyExists,  // a new image file was asked for where a file exists
  InUse,          // mounted, or held open by another program
  ReadOnly,       // a write-protected disk or a read-only file
  NotAFloppy,     // larger than any floppy
  NoFatVolume,    // holds no FAT12 or FAT16 volume
  OtherKind,      // neither a regular file nor a block device
  Failed,         // another failure of the system
};

struct OpenedMedium {
  std::unique_ptr<SectorDevice> device;  // set exactly when problem is none
  MediumProblem problem = MediumProblem::None;
  std::string reason;  // for logs: the system's or the check's words
  FatReason why;       // the same, for a front end to word
  bool blockDevice = false;
};

bool IsBlockDevice(const std::string& path);

// For adding files: read and write, exclusive, a FAT volume required.
OpenedMedium OpenMediumForWriting(const std::string& path);
// For reading: a drive larger than a floppy is refused; a file's size and
// content are the reader's to judge (a D88 file may hold several disks).
OpenedMedium OpenMediumForReading(const std::string& path);
// A new image file of `bytes` zero bytes; an existing file is never touched.
OpenedMedium CreateImageFile(const std::string& path, std::uint64_t bytes);

}  // namespace vellisk::fat
