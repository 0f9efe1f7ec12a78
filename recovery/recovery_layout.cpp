/*
 * Plans how a set's recovery data is spread over disks of a given room, from computed file sizes
 * alone. PlanRecoveryDisks tries the full description on each disk, first with a separate index
 * file and then without, and cuts the description into parts only when neither fits. RoleOf reads
 * the finished plan to tell what a given disk holds.
 */
#include "recovery/recovery_layout.h"

#include <algorithm>

namespace vellisk {
namespace {

std::uint64_t LongestSlice(std::span<const par2::PieceFile> pieces) {
  std::uint64_t longest = 0;
  for (const par2::PieceFile& piece : pieces) longest = std::max(longest, piece.length);
  // Rounded up to a multiple of 4, and at least 4: a longest piece of 10 bytes gives 12, and a set
  // of empty pieces gives 4.
  return std::max<std::uint64_t>(4, (longest + 3) / 4 * 4);
}

std::uint64_t SlicesOf(const par2::PieceFile& piece) {
  // A slice is as long as the longest piece, so one holds any piece whole; an empty piece has
  // none.
  return piece.length == 0 ? 0 : 1;
}

// Main packet and creator: in every part, as par2cmdline finds the set by them.
std::uint64_t PartFrame(std::span<const par2::PieceFile> pieces) {
  return par2::MainPacketBytes(pieces.size()) + par2::CreatorPacketBytes(par2::kCreator);
}

std::uint64_t WholeDescription(std::span<const par2::PieceFile> pieces) {
  std::uint64_t bytes = PartFrame(pieces);
  for (const par2::PieceFile& piece : pieces)
    bytes += par2::FilePacketsBytes(piece.name, SlicesOf(piece));
  return bytes;
}

// Each recovery disk described: the first disk is the fullest, with the
// index beside the first recovery file when `indexApart`.
bool DescribedFits(std::span<const par2::PieceFile> pieces, const DiskRoom& room, bool indexApart) {
  const std::uint64_t description = WholeDescription(pieces);
  const std::uint64_t recovery = description + par2::RecoverySlicePacketBytes(LongestSlice(pieces));
  // Each file is rounded to clusters by itself, as two files cannot share one.
  const std::uint64_t first = room.Taken(recovery) + (indexApart ? room.Taken(description) : 0);
  return first <= room.freeBytes;
}

// As many pieces to a part as fit, in the plan's order; a part holds one
// piece at least.
std::vector<PieceRange> CutDescription(std::span<const par2::PieceFile> pieces,
                                       const DiskRoom& room) {
  const std::uint64_t frame = PartFrame(pieces);
  std::vector<PieceRange> parts;
  PieceRange part;
  std::uint64_t bytes = frame;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    const std::uint64_t more = par2::FilePacketsBytes(pieces[k].name, SlicesOf(pieces[k]));
    // Without the count test, a first piece too big for the room would push an empty part ahead of
    // it.
    if (part.count > 0 && room.Taken(bytes + more) > room.freeBytes) {
      parts.push_back(part);
      part = {k, 0};
      bytes = frame;
    }
    ++part.count;
    bytes += more;
  }
  // The part still open when the loop ends.
  parts.push_back(part);
  return parts;
}

}  // namespace

std::uint64_t DiskRoom::Taken(std::uint64_t fileBytes) const {
  // With clusters of 512 bytes, 513 bytes take 1024 and 0 take none; clusterBytes must not be 0.
  return (fileBytes + clusterBytes - 1) / clusterBytes * clusterBytes;
}

std::int32_t RecoveryLayout::Disks() const {
  // A cut description is stored twice, hence the factor 2.
  return static_cast<std::int32_t>(slices + 2 * parts.size());
}

RecoveryLayout PlanRecoveryDisks(std::span<const par2::PieceFile> pieces, std::uint32_t slices,
                                 const DiskRoom& room, bool together) {
  RecoveryLayout layout;
  layout.slices = slices;
  if (!together && DescribedFits(pieces, room, true)) {
    layout.indexApart = true;
  } else if (!DescribedFits(pieces, room, false)) {
    layout.parts = CutDescription(pieces, room);
  }
  return layout;
}

// Disks count from 0. With 2 parts and 3 slices, disks 0 and 1 hold the description, 2 to 4 the
// slices, and 5 and 6 the description again.
RecoveryDiskRole RoleOf(const RecoveryLayout& layout, std::int32_t disk) {
  using Kind = RecoveryDiskRole::Kind;
  const auto index = static_cast<std::size_t>(disk);
  if (layout.Described()) return {Kind::Described, static_cast<std::uint32_t>(index)};
  const std::size_t parts = layout.parts.size();
  if (index < parts) return {Kind::Description, 0, index, 0};
  if (index < parts + layout.slices)
    return {Kind::Slice, static_cast<std::uint32_t>(index - parts)};
  return {Kind::Description, 0, index - parts - layout.slices, 1};
}

}  // namespace vellisk
