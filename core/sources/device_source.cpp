#include "core/sources/device_source.h"

#include "core/owning_reader.h"
#include "core/sources/open_source.h"
#include "formats/fat/floppy_medium.h"
#include "formats/fat/held_medium.h"

namespace vellisk {

// A drive with no disk, or with one that cannot be read, holds no pieces:
// the restore then asks for the disk again, as for a drive that is not ready.
// A lookup reads the directories only, and leaves the drive closed.
void DeviceSource::ReadDisk() {
  FDisk.reset();
  fat::OpenedMedium opened = fat::OpenMediumForReading(FPath);
  if (!opened.device) return;
  const std::shared_ptr<fat::SectorDevice> held = std::move(opened.device);
  FDisk = OpenDiskImages(FPath, std::make_shared<fat::HeldMedium>(held, fat::ReopenAt(FPath)),
                         FCodePage)
              .source;
}

namespace {

// Why the disk now in the drive holds nothing to read, as a value.
fat::FatReason WhyUnread(const SourceFailure& failure) {
  if (failure.fault == SourceFault::NotAnImage && !failure.fat.None()) {
    fat::FatReason why = failure.fat;
    if (!why.cause && !failure.damage.None())
      why.cause = std::make_shared<const fat::FatReason>(failure.damage);
    return why;
  }
  return {.detail = failure.detail.empty() ? EnglishOf(failure) : failure.detail};
}

}  // namespace

// The whole disk now in the drive, read once for the piece: a disk changed
// afterwards leaves the piece as it was.
DeviceSource::Snapshot DeviceSource::TakeSnapshot() const {
  const fat::OpenedMedium opened = fat::OpenMediumForReading(FPath);
  if (!opened.device) return {nullptr, opened.why};
  try {
    SourceOpening disk = OpenDiskImages(FPath, fat::ReadAll(*opened.device), FCodePage);
    return {std::move(disk.source), WhyUnread(disk.failure)};
  } catch (const fat::DeviceError& e) {
    return {nullptr, e.Reason()};
  }
}

// Found pieces name this source, so that they are opened through it and
// never through a disk read that has since been replaced.
FoundPiece DeviceSource::AsOurs(FoundPiece inner) {
  inner.holder = this;
  inner.entry = 0;
  return inner;
}

std::vector<FoundPiece> DeviceSource::ListPieces() {
  ReadDisk();
  std::vector<FoundPiece> pieces;
  if (!FDisk) return pieces;
  for (FoundPiece& piece : FDisk->ListPieces()) pieces.push_back(AsOurs(std::move(piece)));
  return pieces;
}

std::vector<FoundPiece> DeviceSource::ListEndingIn(const std::string& ending) {
  ReadDisk();
  std::vector<FoundPiece> found;
  if (!FDisk) return found;
  for (FoundPiece& file : FDisk->ListEndingIn(ending)) found.push_back(AsOurs(std::move(file)));
  return found;
}

std::optional<FoundPiece> DeviceSource::FindPiece(const std::string& pieceName) {
  ReadDisk();
  if (!FDisk) return std::nullopt;
  const auto found = FDisk->FindPiece(pieceName);
  if (!found) return std::nullopt;
  return AsOurs(*found);
}

Opened<PieceReader> DeviceSource::Open(const FoundPiece& piece, const PieceSpan& span) {
  if (piece.holder != this || !FDisk)
    return Opened<PieceReader>::Failed(fat::FatReason{fat::FatFault::DiskChanged});
  const Snapshot snapshot = TakeSnapshot();
  if (!snapshot.disk) return Opened<PieceReader>::Failed(snapshot.failure);
  const auto found = snapshot.disk->FindPiece(piece.name);
  if (!found) return Opened<PieceReader>::Failed(fat::FatReason{fat::FatFault::DiskChanged});
  Opened<PieceReader> reader = snapshot.disk->Open(*found, span);
  if (!reader) return reader;
  return std::make_unique<OwningReader>(snapshot.disk,
                                        std::unique_ptr<PieceReader>(std::move(reader)));
}

}  // namespace vellisk
