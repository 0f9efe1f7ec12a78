#pragma once
// A medium that is open only while something holds it: a restore from 200
// image files keeps none of them open between pieces, and a drive is free
// again as soon as a lookup is done with it.
#include <functional>
#include <memory>
#include <string>

#include "formats/fat/sector_device.h"

namespace vellisk::fat {

class HeldMedium final : public SectorDevice {
 public:
  // Opens the medium again; DeviceError when it cannot.
  using Opener = std::function<std::shared_ptr<SectorDevice>()>;

  // `opened`: the medium as open now, which gives its size.
  HeldMedium(const std::shared_ptr<SectorDevice>& opened, Opener reopen)
      : FSize(opened->Size()), FOpen(opened), FReopen(std::move(reopen)) {}

  // The medium, open until the last hold goes. DeviceError when it cannot
  // be opened again, or has changed size since.
  std::shared_ptr<SectorDevice> Hold();

  std::uint64_t Size() const override { return FSize; }
  // Opened for the read where nothing holds it.
  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override;
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override;
  void Flush() override {}

 private:
  std::uint64_t FSize;
  std::weak_ptr<SectorDevice> FOpen;
  Opener FReopen;
};

// The image file or drive at `path`, opened for reading.
HeldMedium::Opener ReopenAt(std::string path);

}  // namespace vellisk::fat
