/*
 * Gives a file on disk as a read-only sector device. OpenImageFile takes the size once, at
 * opening, and ReadAt holds each request against it before it seeks and reads. The opener from
 * ReopenImageFile takes the same path at each call, so each device has a handle and a size of its
 * own.
 */
#include "core/sources/image_file.h"

#include <algorithm>

#include "platform/files/unique_file.h"

namespace vellisk {
namespace {

class ImageFile final : public fat::SectorDevice {
 public:
  ImageFile(files::UniqueFile file, std::uint64_t size, files::FileIo& io)
      : FFile(std::move(file)), FSize(size), FIo(io) {}

  std::uint64_t Size() const override { return FSize; }

  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    // The offset is tested first, so that the subtraction cannot wrap. With a size of 1000, 200
    // bytes at 900 throw, since 200 > 100.
    if (offset > FSize || bytes.size() > FSize - offset)
      throw fat::DeviceError(fat::FatFault::BeyondFileEnd);
    if (!files::FileSeek(FFile.get(), static_cast<std::int64_t>(offset)))
      throw fat::DeviceError(files::LastErrorText());
    // A read may give less than was asked, so the loop goes on until the span is full. 1,500,000
    // bytes are asked for as 1,048,576, then 451,424.
    while (!bytes.empty()) {
      const auto asked = static_cast<std::int32_t>(std::min<std::size_t>(bytes.size(), 1 << 20));
      const std::int32_t read = FIo.Read(FFile.get(), bytes.data(), asked);
      if (read < 0) throw fat::DeviceError(files::LastErrorText());
      if (read == 0) throw fat::DeviceError(fat::FatFault::FileBecameShorter);
      bytes = bytes.subspan(static_cast<std::size_t>(read));
    }
  }

  void WriteAt(std::uint64_t, std::span<const std::uint8_t>) override {
    throw fat::DeviceError(fat::FatFault::OnlyForReading);
  }
  void Flush() override {}

 private:
  files::UniqueFile FFile;
  std::uint64_t FSize;
  files::FileIo& FIo;
};

}  // namespace

std::shared_ptr<fat::SectorDevice> OpenImageFile(const std::string& path, files::FileIo& io) {
  files::UniqueFile file(files::FileOpen(path));
  const std::optional<files::FileStamp> stamp = files::StampOf(path);
  if (!file || !stamp)
    throw fat::DeviceError(fat::FatReason{.fault = fat::FatFault::CannotBeOpened, .place = path});
  return std::make_shared<ImageFile>(std::move(file), static_cast<std::uint64_t>(stamp->size), io);
}

fat::HeldMedium::Opener ReopenImageFile(std::string path, files::FileIo& io) {
  return [path = std::move(path), &io] { return OpenImageFile(path, io); };
}

}  // namespace vellisk
