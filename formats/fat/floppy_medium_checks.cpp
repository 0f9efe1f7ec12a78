#include "formats/fat/floppy_medium_checks.h"

#include <vector>

#include "formats/fat/boot_sector.h"

namespace vellisk::fat {

OpenedMedium MediumFailure(MediumProblem problem, std::string reason) {
  OpenedMedium opened;
  opened.problem = problem;
  opened.reason = std::move(reason);
  return opened;
}

void RequireWithin(std::uint64_t size, std::uint64_t offset, std::size_t count) {
  if (offset > size || count > size - offset) throw DeviceError("beyond the end of the medium");
}

void FailMedium(const char* what, const std::string& systemText) {
  throw DeviceError(std::string(what) + " the medium failed: " + systemText);
}

OpenedMedium RequireFatVolume(OpenedMedium opened) {
  try {
    std::vector<std::uint8_t> first(kBootSectorBytes);
    if (opened.device->Size() < first.size())
      return MediumFailure(MediumProblem::NoFatVolume, "too short to hold a boot sector");
    opened.device->ReadAt(0, first);
    LayoutOf(ParseBootSector(first));
  } catch (const FatError& e) {
    return MediumFailure(MediumProblem::NoFatVolume, e.what());
  } catch (const DeviceError& e) {
    return MediumFailure(MediumProblem::NotReady, e.what());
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
