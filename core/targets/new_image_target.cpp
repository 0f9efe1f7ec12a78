#include "core/targets/new_image_target.h"

#include "core/targets/image_time.h"
#include "core/targets/volume_piece_writer.h"
#include "formats/fat/fat_writer.h"
#include "formats/fat/floppy_medium.h"
#include "platform/files/files.h"

namespace vellisk {
namespace {

std::int64_t FreeBytesOfBlank(fat::DiskKind kind, const std::string& codePage) {
  fat::MemoryDevice blank(std::vector<std::uint8_t>(fat::GeometryOf(kind).ImageBytes()));
  fat::FormatVolume(blank, kind, 0);
  return static_cast<std::int64_t>(fat::VolumeWriter(blank, EncoderFor(codePage)).FreeBytes());
}

// Anything at the path, a dangling link included: creating would fail there.
bool SomethingAt(const std::string& path) {
  return files::AnythingAt(path);
}

}  // namespace

NewImageTarget::NewImageTarget(std::string folder, fat::DiskKind kind, std::string codePage)
    : FFolder(std::move(folder)),
      FKind(kind),
      FCodePage(std::move(codePage)),
      FBlankFree(FreeBytesOfBlank(kind, FCodePage)),
      // Volume serial numbers, as DOS made them, from the time of formatting;
      // one more for each disk.
      FSerial(VolumeSerialNow()) {}

std::string NewImageTarget::ImagePath(const std::string& pieceName) const {
  return FFolder + pieceName + std::string(fat::GeometryOf(FKind).suffix);
}

std::vector<std::string> NewImageTarget::ExistingImages(const PiecePlan& plan) const {
  std::vector<std::string> existing;
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    const std::string path = ImagePath(plan.Piece(k).name);
    if (SomethingAt(path)) existing.push_back(path);
  }
  return existing;
}

TargetPiece NewImageTarget::Locate(const PlannedPiece& piece) {
  return {piece, ImagePath(piece.name)};
}

FreeBytes NewImageTarget::FreeSpace(const TargetPiece&) {
  return {FBlankFree, {}};
}

bool NewImageTarget::PieceExists(const TargetPiece& piece) {
  return SomethingAt(piece.place);
}

// The image is created exclusively: one that appeared since it was looked
// for makes this fail rather than be overwritten.
Opened<PieceWriter> NewImageTarget::Create(const TargetPiece& piece) {
  fat::OpenedMedium image = fat::CreateImageFile(piece.place, fat::GeometryOf(FKind).ImageBytes());
  if (!image.device) return Opened<PieceWriter>::Failed(image.why);
  try {
    fat::FormatVolume(*image.device, FKind, FSerial++);
    auto writer = std::make_unique<fat::VolumeWriter>(*image.device, EncoderFor(FCodePage));
    writer->Create(piece.piece.name, DosTimeNow());
    return std::make_unique<VolumePieceWriter>(std::move(image.device), std::move(writer));
  } catch (const std::runtime_error& e) {  // FatError or DeviceError
    files::FileDelete(piece.place);        // made just now, and of no use
    return Opened<PieceWriter>::Failed(fat::ReasonOf(e));
  }
}

std::unique_ptr<PieceReader> NewImageTarget::ReadBack(const TargetPiece& piece) {
  return ReadPieceBackFromImage(piece.place, piece.piece.name, FCodePage);
}

}  // namespace vellisk
