/*
 * Builds failure results and lets an opened medium through only when its first sector parses as a
 * FAT boot sector with a usable layout.
 */
#include "platform/fat/floppy_medium_checks.h"

#include <vector>

#include "platform/fat/boot_sector.h"

namespace vellisk::fat {

OpenedMedium MediumFailure(MediumProblem problem, std::string reason) {
  OpenedMedium opened;
  opened.problem = problem;
  opened.reason = std::move(reason);
  return opened;
}

OpenedMedium RequireFatVolume(OpenedMedium opened) {
  try {
    std::vector<std::uint8_t> first(kBootSectorBytes);
    if (opened.device->Size() < first.size())
      return MediumFailure(MediumProblem::noFatVolume, "too short to hold a boot sector");
    opened.device->ReadAt(0, first);
    // Called only for what it throws; the layout itself is dropped.
    LayoutOf(ParseBootSector(first));
  } catch (const FatError& e) {
    return MediumFailure(MediumProblem::noFatVolume, e.what());
  } catch (const DeviceError& e) {
    // A device that cannot be read is told apart from one that holds something else.
    return MediumFailure(MediumProblem::notReady, e.what());
  }
  return opened;
}

}  // namespace vellisk::fat
