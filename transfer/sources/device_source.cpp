/*
 * Each search reads the whole medium afresh into memory, and Open then serves the piece from that
 * copy, not from the drive. A search must therefore come before Open, and the latest search
 * decides which disk is read.
 */
#include "transfer/sources/device_source.h"

#include "platform/fat/floppy_medium.h"
#include "transfer/sources/open_source.h"

namespace vellisk {

// Drops the old disk first, so that a failed read leaves FDisk null instead of serving the
// previous disk's pieces. The device closes on return, as `opened` is local.
void DeviceSource::ReadDisk() {
  FDisk.reset();
  const fat::OpenedMedium opened = fat::OpenMediumForReading(FPath);
  if (!opened.device) {
    FTrouble = FPath + ": " + opened.reason;
    return;
  }
  try {
    SourceOpening disk = OpenDiskImages(FPath, fat::ReadAll(*opened.device), FCodePage);
    FDisk = std::move(disk.source);
    FTrouble = disk.failure;
  } catch (const fat::DeviceError& e) {
    FTrouble = FPath + ": " + e.what();
  }
}

// Found pieces name this source, so that they are opened through it and
// never through a disk read that has since been replaced.
FoundPiece DeviceSource::AsOurs(FoundPiece inner) const {
  inner.holder = const_cast<DeviceSource*>(this);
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

std::optional<FoundPiece> DeviceSource::FindPiece(const std::string& pieceName) {
  ReadDisk();
  if (!FDisk) return std::nullopt;
  const auto found = FDisk->FindPiece(pieceName);
  if (!found) return std::nullopt;
  return AsOurs(*found);
}

// AsOurs has cleared the inner index, so the piece is looked up again by name; null when the disk
// last read lacks it.
std::unique_ptr<PieceReader> DeviceSource::Open(const FoundPiece& piece, const PieceSpan& span) {
  if (piece.holder != this || !FDisk) return nullptr;
  const auto found = FDisk->FindPiece(piece.name);
  return found ? FDisk->Open(*found, span) : nullptr;
}

}  // namespace vellisk
