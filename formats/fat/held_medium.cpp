/*
 * Reaches a medium without keeping it open: a weak reference finds the device while a caller still
 * holds it, otherwise the opener supplies a new one. ReadAt holds it for a single call, so a
 * caller with many reads saves reopening by keeping the result of Hold.
 */
#include "formats/fat/held_medium.h"

#include "formats/fat/floppy_medium.h"

namespace vellisk::fat {

std::shared_ptr<SectorDevice> HeldMedium::Hold() {
  if (std::shared_ptr<SectorDevice> open = FOpen.lock()) return open;
  std::shared_ptr<SectorDevice> open = FReopen();
  // Size() answers from FSize without opening, so a reopened medium has to match it.
  if (open->Size() != FSize) throw DeviceError(FatFault::SizeChanged);
  FOpen = open;
  return open;
}

void HeldMedium::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  Hold()->ReadAt(offset, bytes);
}

void HeldMedium::WriteAt(std::uint64_t, std::span<const std::uint8_t>) {
  throw DeviceError(FatFault::OnlyForReading);
}

HeldMedium::Opener ReopenAt(std::string path) {
  return [path = std::move(path)]() -> std::shared_ptr<SectorDevice> {
    OpenedMedium opened = OpenMediumForReading(path);
    if (!opened.device)
      throw DeviceError(FatReason{.fault = FatFault::CannotOpenAgain,
                                  .cause = std::make_shared<const FatReason>(opened.why)});
    return std::move(opened.device);
  };
}

}  // namespace vellisk::fat
