/*
 * Adds the FAT check to each platform's OpenMedium and builds the failure results and exceptions
 * the platforms share. Opening for writing goes on to parse the boot sector once there is a
 * device; opening for reading stops before that. Failures to open are returned, those of an open
 * device thrown.
 */
#include "formats/fat/floppy_medium_checks.h"

#include <vector>

#include "formats/fat/boot_sector.h"

namespace vellisk::fat {

OpenedMedium MediumFailure(MediumProblem problem, FatReason why) {
  OpenedMedium opened;
  opened.problem = problem;
  opened.reason = EnglishOf(why);
  opened.why = std::move(why);
  return opened;
}

void RequireWithin(std::uint64_t size, std::uint64_t offset, std::size_t count) {
  // Subtracting after the first test avoids the overflow that offset + count could have: size
  // 1000, offset 900 and count 200 give 200 > 100, so it throws.
  if (offset > size || count > size - offset) throw DeviceError(FatFault::BeyondMediumEnd);
}

void FailMedium(FatFault fault, const std::string& systemText) {
  throw DeviceError(FatReason{.fault = fault, .detail = systemText});
}

OpenedMedium RequireFatVolume(OpenedMedium opened) {
  try {
    std::vector<std::uint8_t> first(kBootSectorBytes);
    if (opened.device->Size() < first.size())
      return MediumFailure(MediumProblem::NoFatVolume, {FatFault::TooShortForBootSector});
    opened.device->ReadAt(0, first);
    LayoutOf(ParseBootSector(first));
  } catch (const FatError& e) {
    return MediumFailure(MediumProblem::NoFatVolume, e.Reason());
  } catch (const DeviceError& e) {
    return MediumFailure(MediumProblem::NotReady, e.Reason());
  }
  return opened;
}

OpenedMedium OpenMediumForWriting(const std::string& path) {
  OpenedMedium opened = OpenMedium(path, true);
  return opened.device ? RequireFatVolume(std::move(opened)) : std::move(opened);
}

OpenedMedium OpenMediumForReading(const std::string& path) {
  return OpenMedium(path, false);
}

}  // namespace vellisk::fat
