#pragma once
// What a FAT volume is read from and written to: an image file, a floppy
// drive or memory. Handed in to the writer, so that tests can watch every
// write and fail any of them.
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "formats/fat/fat_fault.h"

namespace vellisk::fat {

// The medium failed a read, a write or a flush (the reason says which and why).
class DeviceError : public std::runtime_error {
 public:
  // The system's words alone.
  explicit DeviceError(const std::string& systemText)
      : DeviceError(FatReason{.detail = systemText}) {}
  explicit DeviceError(FatReason reason)
      : std::runtime_error(EnglishOf(reason)), FReason(std::move(reason)) {}
  explicit DeviceError(FatFault fault) : DeviceError(FatReason{fault}) {}

  const FatReason& Reason() const { return FReason; }

 private:
  FatReason FReason;
};

// The reason a FatError or a DeviceError carries; any other error's text.
FatReason ReasonOf(const std::runtime_error& error);

class SectorDevice {
 public:
  virtual ~SectorDevice() = default;
  virtual std::uint64_t Size() const = 0;
  // Both throw DeviceError; a range that is not wholly inside Size() fails.
  virtual void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) = 0;
  virtual void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) = 0;
  // Returns once everything written is on the medium.
  virtual void Flush() = 0;
};

// `bytes` bytes of `device` from `offset`.
std::vector<std::uint8_t> ReadRegion(SectorDevice& device, std::uint64_t offset, std::size_t bytes);

class MemoryDevice final : public SectorDevice {
 public:
  explicit MemoryDevice(std::vector<std::uint8_t> bytes) : FBytes(std::move(bytes)) {}

  std::uint64_t Size() const override { return FBytes.size(); }
  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  void Flush() override {}

  const std::vector<std::uint8_t>& Bytes() const { return FBytes; }

 private:
  std::vector<std::uint8_t> FBytes;
};

// The whole medium, which for a floppy is at most a few megabytes.
std::vector<std::uint8_t> ReadAll(SectorDevice& device);

}  // namespace vellisk::fat
