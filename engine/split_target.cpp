#include "engine/split_target.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "core/piece_set.h"
#include "core/targets/medium_target.h"
#include "core/targets/new_image_target.h"
#include "formats/fat/disk_format.h"
#include "platform/files/files.h"
#include "platform/files/path_text.h"

namespace vellisk::engine {
namespace {

// A folder named by the user as the root the disk loop joins names to, with
// "/" as the command line has always shown it on every system.
std::string AsDriveRoot(std::string folder) {
  if (!folder.ends_with('/')) folder += '/';
  return folder;
}

bool IsMedium(const std::string& path) {
  const files::PathKind kind = files::KindOfPath(path);
  return kind == files::PathKind::File || kind == files::PathKind::Device;
}

int SizeIndexOfBytes(std::uint32_t bytes) {
  for (std::size_t i = 0; i < kPieceSizes.size(); ++i) {
    if (static_cast<std::uint32_t>(kPieceSizes[i].bytes) == bytes) return static_cast<int>(i);
  }
  return 0;
}

std::int32_t BytesOfIndex(int sizeIndex) {
  return kPieceSizes[static_cast<std::size_t>(sizeIndex)].bytes;
}

DiskRoom RoomOfBlank(const fat::DiskGeometry& disk) {
  const fat::VolumeLayout layout = fat::LayoutOf(disk.boot);
  return {std::uint64_t{layout.clusterCount} * layout.clusterBytes, layout.clusterBytes};
}

// The first kind, the smallest, that a piece of that size fills.
DiskRoom RoomForPieces(std::int32_t pieceSize) {
  for (const fat::DiskGeometry& disk : fat::DiskKinds()) {
    if (static_cast<std::int32_t>(disk.pieceBytes) == pieceSize) return RoomOfBlank(disk);
  }
  return RoomOfBlank(fat::GeometryOf(fat::DiskKind::Floppy1440));
}

// The plan of the split, as far as the file tells now; the split itself
// refuses a file that is missing or too large.
std::optional<PiecePlan> PlanNow(const std::string& file, std::int32_t pieceSize) {
  const auto found = files::FindFirst(file);
  if (!found || found->Size > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  TPieceHeader header;
  header.FileSize = static_cast<std::int32_t>(found->Size);
  header.PieceSize = pieceSize;
  return PiecePlan(header, files::ExtractFileName(file));
}

std::optional<SplitTarget> Halt(SplitResult& result, SplitHalt halt) {
  result.halt = halt;
  return std::nullopt;
}

std::optional<SplitTarget> ToImages(const SplitRequest& request, SplitResult& result) {
  const std::string& folder = *request.imageFolder;
  result.folder = ReadyFolder(folder);
  if (!result.folder.Ready()) return Halt(result, SplitHalt::ImageFolderUnready);
  const fat::DiskGeometry& disk = fat::GeometryOf(request.disk);
  auto target =
      std::make_unique<NewImageTarget>(files::AsFolderRoot(folder), disk.kind, request.codePage);
  result.sizeIndex = request.sizeIndex.value_or(SizeIndexOfBytes(disk.pieceBytes));
  const std::int32_t pieceSize = BytesOfIndex(result.sizeIndex);
  if (pieceSize + BlockSize > target->BlankFreeBytes()) {
    return Halt(result, SplitHalt::PieceDoesNotFit);
  }
  if (const auto plan = PlanNow(request.file, pieceSize)) {
    result.imagesInTheWay = target->ExistingImages(*plan);
  }
  if (!result.imagesInTheWay.empty()) return Halt(result, SplitHalt::ImagesInTheWay);
  SplitTarget chosen;
  chosen.room = RoomOfBlank(disk);
  chosen.room.freeBytes = std::min<std::uint64_t>(
      chosen.room.freeBytes, static_cast<std::uint64_t>(target->BlankFreeBytes()));
  chosen.target = std::move(target);
  chosen.disksAtHand = true;
  // The image made for disk 1 is a medium like any other once written.
  chosen.besideFirstPiece = [codePage = request.codePage](const TargetPiece& first) {
    return std::make_unique<MediumTarget>(first.place, codePage);
  };
  return chosen;
}

std::unique_ptr<PieceTarget> ToDrive(const SplitRequest& request) {
  if (IsMedium(request.drive)) {
    return std::make_unique<MediumTarget>(request.drive, request.codePage);
  }
  return std::make_unique<FolderTarget>([root = AsDriveRoot(request.drive)] { return root; });
}

std::optional<SplitTarget> ChooseTarget(const SplitRequest& request, SplitResult& result) {
  if (request.imageFolder) return ToImages(request, result);
  result.sizeIndex = request.sizeIndex.value_or(0);
  SplitTarget chosen;
  chosen.room = RoomForPieces(BytesOfIndex(result.sizeIndex));
  chosen.target = ToDrive(request);
  return chosen;
}

}  // namespace

// A recovery slice beyond the number of pieces rebuilds nothing more.
std::optional<SplitTarget> ChooseSplitTarget(const SplitRequest& request, SplitResult& result) {
  auto chosen = ChooseTarget(request, result);
  if (!chosen || request.recoveryDisks <= 1) return chosen;
  const auto plan = PlanNow(request.file, BytesOfIndex(result.sizeIndex));
  if (plan && plan->Count() < static_cast<std::int64_t>(request.recoveryDisks)) {
    result.pieces = plan->Count();
    return Halt(result, SplitHalt::TooManyRecoveryDisks);
  }
  return chosen;
}

}  // namespace vellisk::engine
