#include "transfer/targets/medium_target.h"

#include "transfer/targets/image_time.h"
#include "transfer/targets/volume_piece_writer.h"

namespace vellisk {

MediumTarget::MediumTarget(std::string path, std::string codePage,
                           std::function<void(const std::string&)> tell)
    : FPath(std::move(path)), FCodePage(std::move(codePage)), FTell(std::move(tell)) {}

MediumTarget::~MediumTarget() = default;

void MediumTarget::Trouble(const std::string& why) {
  if (FTell) FTell(FPath + ": " + why);
}

// A write-protected disk is still read, so that its free space and its pieces
// are judged as on any disk; only creating the piece fails.
void MediumTarget::OpenDisk() {
  FWriter.reset();
  FDevice.reset();
  fat::OpenedMedium opened = fat::OpenMediumForWriting(FPath);
  FWritable = opened.problem == fat::MediumProblem::none;
  if (opened.problem == fat::MediumProblem::readOnly) opened = fat::OpenMediumForReading(FPath);
  if (!opened.device) return Trouble(opened.reason);
  try {
    FWriter = std::make_unique<fat::VolumeWriter>(*opened.device, EncoderFor(FCodePage));
    FDevice = std::move(opened.device);
  } catch (const std::runtime_error& e) {  // FatError or DeviceError
    Trouble(e.what());
  }
}

TargetPiece MediumTarget::Locate(const PlannedPiece& piece) {
  OpenDisk();
  return {piece, FPath + ":" + piece.name};
}

std::optional<std::int64_t> MediumTarget::FreeSpace(const TargetPiece&) {
  if (!FWriter) return std::nullopt;
  return static_cast<std::int64_t>(FWriter->FreeBytes());
}

// A name that no FAT volume can hold is not there; creating it fails.
bool MediumTarget::PieceExists(const TargetPiece& piece) {
  try {
    return FWriter && FWriter->Exists(piece.piece.name);
  } catch (const fat::FatError&) {
    return false;
  }
}

std::unique_ptr<PieceWriter> MediumTarget::Create(const TargetPiece& piece) {
  if (!FWriter) return nullptr;
  if (!FWritable) {
    Trouble("the disk is write-protected, or the file read-only");
    return nullptr;
  }
  try {
    FWriter->Create(piece.piece.name, DosTimeNow());
  } catch (const fat::FatError& e) {  // a full root, a name FAT cannot hold
    Trouble(e.what());
    return nullptr;
  }
  return std::make_unique<VolumePieceWriter>(std::move(FDevice), std::move(FWriter));
}

std::unique_ptr<PieceReader> MediumTarget::ReadBack(const TargetPiece& piece) {
  return ReadPieceBackFromImage(FPath, piece.piece.name, FCodePage);
}

}  // namespace vellisk
