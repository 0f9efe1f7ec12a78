/*
 * Gives the in-memory medium its bounds-checked copies, reads whole or partial ranges of a device
 * into fresh vectors, and recovers the structured reason from an error by its dynamic type.
 */
#include "formats/fat/sector_device.h"

#include <algorithm>

namespace vellisk::fat {
namespace {

void RequireInside(std::uint64_t offset, std::size_t count, std::uint64_t size) {
  // Compares count with the room left instead of adding it to offset, since a sum near the top of
  // 64 bits could wrap and pass. With size 512, offset 512 passes only for a count of 0.
  if (offset > size || count > size - offset) throw DeviceError(FatFault::BeyondMediumEnd);
}

}  // namespace

void MemoryDevice::ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) {
  RequireInside(offset, bytes.size(), FBytes.size());
  std::copy_n(FBytes.begin() + static_cast<std::ptrdiff_t>(offset), bytes.size(), bytes.begin());
}

void MemoryDevice::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) {
  RequireInside(offset, bytes.size(), FBytes.size());
  std::copy(bytes.begin(), bytes.end(), FBytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

FatReason ReasonOf(const std::runtime_error& error) {
  if (const auto* fat = dynamic_cast<const FatError*>(&error)) return fat->Reason();
  if (const auto* device = dynamic_cast<const DeviceError*>(&error)) return device->Reason();
  return {.detail = error.what()};
}

std::vector<std::uint8_t> ReadAll(SectorDevice& device) {
  std::vector<std::uint8_t> bytes(device.Size());
  device.ReadAt(0, bytes);
  return bytes;
}

std::vector<std::uint8_t> ReadRegion(SectorDevice& device, std::uint64_t offset,
                                     std::size_t bytes) {
  std::vector<std::uint8_t> region(bytes);
  device.ReadAt(offset, region);
  return region;
}

}  // namespace vellisk::fat
