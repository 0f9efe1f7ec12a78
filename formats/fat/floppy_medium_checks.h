#pragma once
// What the POSIX and the Windows floppy media share. Internal to this folder.
#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/fat/floppy_medium.h"

namespace vellisk::fat {

OpenedMedium MediumFailure(MediumProblem problem, FatReason why);

// The medium at `path`, opened by each platform's own calls; `forWriting`
// opens it for this program alone.
OpenedMedium OpenMedium(const std::string& path, bool forWriting);

// DeviceError unless `count` bytes at `offset` lie within `size`.
void RequireWithin(std::uint64_t size, std::uint64_t offset, std::size_t count);
// `fault`: reading, writing or flushing failed.
[[noreturn]] void FailMedium(FatFault fault, const std::string& systemText);

// The opened medium when its boot sector tells of a FAT volume (the writer
// checks the rest), otherwise why not.
OpenedMedium RequireFatVolume(OpenedMedium opened);

}  // namespace vellisk::fat
