#pragma once
// Where PAR2 files are written to and read from. The front end adapts its own
// targets and sources (a file, a file inside an image); the tests use memory.
#include <cstdint>
#include <span>
#include <vector>

namespace vellisk::par2 {

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // A sink that fails remembers it and says so to whoever owns it; the writer
  // only hands out bytes.
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;
};

class ByteInput {
 public:
  virtual ~ByteInput() = default;
  // Bytes read into `buffer`: all of it while data lasts, fewer at the end,
  // 0 at the end, -1 on a read error.
  virtual std::int64_t Read(std::span<std::uint8_t> buffer) = 0;
};

class MemorySink : public ByteSink {
 public:
  void Write(std::span<const std::uint8_t> bytes) override {
    FBytes.insert(FBytes.end(), bytes.begin(), bytes.end());
  }
  const std::vector<std::uint8_t>& Bytes() const { return FBytes; }

 private:
  std::vector<std::uint8_t> FBytes;
};

class MemoryInput : public ByteInput {
 public:
  explicit MemoryInput(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}
  std::int64_t Read(std::span<std::uint8_t> buffer) override;

 private:
  std::span<const std::uint8_t> FBytes;
};

}  // namespace vellisk::par2
