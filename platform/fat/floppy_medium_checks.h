#pragma once
// What the POSIX and the Windows floppy media share. Internal to this folder.
#include <string>

#include "platform/fat/floppy_medium.h"

namespace vellisk::fat {

OpenedMedium MediumFailure(MediumProblem problem, std::string reason);

// The opened medium when its boot sector tells of a FAT volume (the writer
// checks the rest), otherwise why not.
OpenedMedium RequireFatVolume(OpenedMedium opened);

}  // namespace vellisk::fat
