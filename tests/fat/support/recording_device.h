#pragma once
// A device in memory that keeps a log of every write and flush, so that a
// test can see which sectors were touched, in what order, and whether the
// last write came before the flush.
#include <string>
#include <vector>

#include "formats/fat/sector_device.h"

namespace vellisk::test {

class RecordingDevice final : public fat::SectorDevice {
 public:
  struct Event {
    bool flush;
    std::uint64_t offset;
    std::size_t bytes;
  };

  explicit RecordingDevice(std::vector<std::uint8_t> bytes) : FMemory(std::move(bytes)) {}

  std::uint64_t Size() const override { return FMemory.Size(); }
  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    FMemory.ReadAt(offset, bytes);
  }
  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    FEvents.push_back({false, offset, bytes.size()});
    FMemory.WriteAt(offset, bytes);
  }
  void Flush() override { FEvents.push_back({true, 0, 0}); }

  const std::vector<Event>& Events() const { return FEvents; }
  std::size_t Writes() const {
    std::size_t writes = 0;
    for (const Event& event : FEvents) writes += event.flush ? 0 : 1;
    return writes;
  }
  const std::vector<std::uint8_t>& Bytes() const { return FMemory.Bytes(); }

 private:
  fat::MemoryDevice FMemory;
  std::vector<Event> FEvents;
};

}  // namespace vellisk::test
