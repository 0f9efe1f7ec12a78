#include "core/targets/medium_target.h"

#include "core/targets/image_time.h"
#include "core/targets/volume_piece_writer.h"

namespace vellisk {

MediumTarget::MediumTarget(std::string path, std::string codePage)
    : FPath(std::move(path)), FCodePage(std::move(codePage)) {}

MediumTarget::~MediumTarget() = default;

// A write-protected disk is still read, so that its free space and its pieces
// are judged as on any disk; only creating the piece fails.
void MediumTarget::OpenDisk() {
  FWriter.reset();
  FDevice.reset();
  FTrouble.clear();
  FTroubleFat = {};
  fat::OpenedMedium opened = fat::OpenMediumForWriting(FPath);
  FWritable = opened.problem == fat::MediumProblem::None;
  if (opened.problem == fat::MediumProblem::ReadOnly) opened = fat::OpenMediumForReading(FPath);
  if (!opened.device) {
    FTrouble = opened.reason;
    FTroubleFat = opened.why;
    return;
  }
  try {
    FWriter = std::make_unique<fat::VolumeWriter>(*opened.device, EncoderFor(FCodePage));
    FDevice = std::move(opened.device);
  } catch (const std::runtime_error& e) {  // FatError or DeviceError
    FTrouble = e.what();
    FTroubleFat = fat::ReasonOf(e);
  }
}

TargetPiece MediumTarget::Locate(const PlannedPiece& piece) {
  OpenDisk();
  return {piece, FPath + ":" + piece.name};
}

FreeBytes MediumTarget::FreeSpace(const TargetPiece&) {
  if (!FWriter) return {std::nullopt, FTrouble, FTroubleFat};
  return {static_cast<std::int64_t>(FWriter->FreeBytes()), {}};
}

// A name that no FAT volume can hold is not there; creating it fails.
bool MediumTarget::PieceExists(const TargetPiece& piece) {
  try {
    return FWriter && FWriter->Exists(piece.piece.name);
  } catch (const fat::FatError&) {
    return false;
  }
}

Opened<PieceWriter> MediumTarget::Create(const TargetPiece& piece) {
  if (!FWriter) return Opened<PieceWriter>::Failed(FTroubleFat);
  if (!FWritable) {
    return Opened<PieceWriter>::Failed(fat::FatReason{fat::FatFault::ReadOnlyMedium});
  }
  try {
    FWriter->Create(piece.piece.name, DosTimeNow());
  } catch (const fat::FatError& e) {  // a full root, a name FAT cannot hold
    return Opened<PieceWriter>::Failed(e.Reason());
  }
  return std::make_unique<VolumePieceWriter>(std::move(FDevice), std::move(FWriter));
}

std::unique_ptr<PieceReader> MediumTarget::ReadBack(const TargetPiece& piece) {
  return ReadPieceBackFromImage(FPath, piece.piece.name, FCodePage);
}

}  // namespace vellisk
