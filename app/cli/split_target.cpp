/*
 * Picks the target, piece size and disk room of a split from the command, and sets a non-zero
 * refusal where the split must not begin. ChooseTarget takes one of three paths: new images
 * through ToImages, a MediumTarget for a file or device, or no target for any other path.
 * ChooseSplitTarget then holds the recovery count against the piece count. That check and the
 * search for existing images both rest on PlanNow; where it gives no plan, neither of them
 * refuses.
 */
#include "app/cli/split_target.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <ostream>

#include "app/cli/folders.h"
#include "app/cli/language.h"
#include "platform/fat/disk_format.h"
#include "platform/files/display_text.h"
#include "platform/files/files.h"
#include "platform/files/path_text.h"
#include "transfer/piece_set.h"
#include "transfer/targets/medium_target.h"
#include "transfer/targets/new_image_target.h"

namespace vellisk::cli {
namespace {

constexpr int kFailed = 1;
constexpr int kUsageError = 2;

bool IsMedium(const std::string& path) {
  const files::PathKind kind = files::KindOfPath(path);
  return kind == files::PathKind::file || kind == files::PathKind::device;
}

// Only an exact match counts; a size found in no entry falls back to index 0.
int SizeIndexOfBytes(std::uint32_t bytes) {
  for (std::size_t i = 0; i < kPieceSizes.size(); ++i) {
    if (static_cast<std::uint32_t>(kPieceSizes[i].bytes) == bytes) return static_cast<int>(i);
  }
  return 0;
}

// The root directory is rounded up to whole sectors, and data sectors that do not fill a cluster
// are dropped. With 512-byte sectors, 224 root entries take (7168 + 511) / 512 = 14 sectors; 713
// data sectors at 2 a cluster give 356 clusters, or 364544 bytes.
DiskRoom RoomOfBlank(const fat::DiskGeometry& disk) {
  const std::uint32_t rootSectors =
      (disk.rootEntries * 32 + disk.sectorBytes - 1) / disk.sectorBytes;
  const std::uint32_t dataSectors =
      disk.totalSectors - disk.reservedSectors - disk.fats * disk.fatSectors - rootSectors;
  const std::uint64_t clusterBytes = std::uint64_t{disk.sectorBytes} * disk.clusterSectors;
  return {dataSectors / disk.clusterSectors * clusterBytes, clusterBytes};
}

// The first kind, the smallest, that a piece of that size fills.
DiskRoom RoomForPieces(std::int32_t pieceSize) {
  for (const fat::DiskGeometry& disk : fat::DiskKinds()) {
    if (static_cast<std::int32_t>(disk.pieceBytes) == pieceSize) return RoomOfBlank(disk);
  }
  // A size that is no kind's pieceBytes is planned for a k1440 disk.
  return RoomOfBlank(fat::GeometryOf(fat::DiskKind::k1440));
}

// The plan of the split, as far as the source tells now; the split itself
// refuses a source that is missing or too large.
std::optional<PiecePlan> PlanNow(const std::string& source, std::int32_t pieceSize) {
  const auto found = files::FindFirst(source);
  // The header holds the size in 32 signed bits, so a source of 2147483647 bytes still gets a plan
  // and one byte more does not.
  if (!found || found->Size > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  TPieceHeader header;
  header.FileSize = static_cast<std::int32_t>(found->Size);
  header.PieceSize = pieceSize;
  return PiecePlan(header, files::ExtractFileName(source));
}

// The images the split would make.
std::vector<std::string> ImagesInTheWay(const NewImageTarget& target, const std::string& source,
                                        std::int32_t pieceSize) {
  const auto plan = PlanNow(source, pieceSize);
  return plan ? target.ExistingImages(*plan) : std::vector<std::string>{};
}

// Needs command.imageFolder. The checks run from the folder to the piece size to the existing
// images, and each refusal returns with target still null; the target is handed over only once all
// have passed.
SplitTarget ToImages(const Command& command, std::ostream& err) {
  SplitTarget chosen;
  const std::string& folder = *command.imageFolder;
  if (!ReadyFolder(folder, err)) {
    chosen.refusal = kFailed;
    return chosen;
  }
  const fat::DiskGeometry& disk = fat::GeometryOf(*fat::DiskKindNamed(command.disk));
  auto target = std::make_unique<NewImageTarget>(
      WithoutTrailingSeparators(folder) + files::kPathDelim, disk.kind, command.codePage);
  // Without a chosen size the disk kind decides, through the entry whose bytes equal its
  // pieceBytes.
  chosen.sizeIndex = command.sizeChosen ? command.sizeIndex : SizeIndexOfBytes(disk.pieceBytes);
  const std::int32_t pieceSize = kPieceSizes[static_cast<std::size_t>(chosen.sizeIndex)].bytes;
  // One BlockSize is needed on top of the piece itself; a sum that equals the free bytes still
  // fits.
  if (pieceSize + BlockSize > target->BlankFreeBytes()) {
    err << "vellisk: "
        << Fill(Tr("a {1} piece does not fit a {2} disk"),
                {kPieceSizes[static_cast<std::size_t>(chosen.sizeIndex)].text, disk.name})
        << "\n";
    chosen.refusal = kUsageError;
    return chosen;
  }
  const std::vector<std::string> existing = ImagesInTheWay(*target, command.operands[0], pieceSize);
  for (const std::string& path : existing) {
    err << "vellisk: " << Fill(Tr("{1} already exists"), {files::DisplayText(path)}) << "\n";
  }
  // The refusal waits until every existing image has been named.
  if (!existing.empty()) {
    err << "vellisk: " << Tr("no image was written; an image file is never overwritten") << "\n";
    chosen.refusal = kFailed;
    return chosen;
  }
  chosen.room = RoomOfBlank(disk);
  // The lower of the two figures wins, so that recovery disks are not planned with more room than
  // the target itself reports.
  chosen.room.freeBytes = std::min<std::uint64_t>(
      chosen.room.freeBytes, static_cast<std::uint64_t>(target->BlankFreeBytes()));
  chosen.target = std::move(target);
  chosen.disksAtHand = true;
  // The image made for disk 1 is a medium like any other once written.
  chosen.besideFirstPiece = [codePage = command.codePage](const TargetPiece& first) {
    // The code page is a copy held by the closure, so the call does not depend on the command
    // still being there.
    return std::make_unique<MediumTarget>(first.place, codePage);
  };
  return chosen;
}

SplitTarget ChooseTarget(const Command& command, std::ostream& err) {
  if (command.imageFolder) return ToImages(command, err);
  SplitTarget chosen;
  chosen.sizeIndex = command.sizeIndex;
  chosen.room = RoomForPieces(kPieceSizes[static_cast<std::size_t>(chosen.sizeIndex)].bytes);
  // Without an image folder the command must have a second operand.
  const std::string& drive = command.operands[1];
  if (IsMedium(drive)) {
    chosen.target = std::make_unique<MediumTarget>(drive, command.codePage);
  }
  return chosen;
}

}  // namespace

// A recovery slice beyond the number of pieces rebuilds nothing more.
SplitTarget ChooseSplitTarget(const Command& command, std::ostream& err) {
  SplitTarget chosen = ChooseTarget(command, err);
  // An earlier refusal stands and is not followed by a second message. A single recovery disk is
  // accepted without making a plan.
  if (chosen.refusal != 0 || !command.parity || command.recoveryCount == 1) return chosen;
  const std::int32_t pieceSize = kPieceSizes[static_cast<std::size_t>(chosen.sizeIndex)].bytes;
  const auto plan = PlanNow(command.operands[0], pieceSize);
  // As many recovery disks as pieces is still accepted: with 3 pieces, 3 pass and 4 are refused as
  // a usage error.
  if (plan && plan->Count() < static_cast<std::int64_t>(command.recoveryCount)) {
    err << "vellisk: "
        << Fill(TrN("--parity {1}: the set has only {2} piece, and no more recovery disks are "
                    "of use",
                    "--parity {1}: the set has only {2} pieces, and no more recovery disks are "
                    "of use",
                    plan->Count()),
                {std::to_string(command.recoveryCount), std::to_string(plan->Count())})
        << "\n";
    chosen.refusal = kUsageError;
  }
  return chosen;
}

}  // namespace vellisk::cli
