#pragma once
// How the PAR2 data of a split takes the disks after the last piece, planned
// from the sizes alone before the split begins, so that the count of disks it
// announces is true and no disk is asked to hold more than it can.
//
// While the description of the pieces fits beside a recovery slice, each
// recovery disk holds a slice and the whole description (the first also the
// index NAME.par2, where there is room for it, or else the first recovery
// file under the index's name), so that any one of them serves alone. The description
// grows with the pieces (about 250 bytes each) and a slice is as long as a
// piece, so past some 50 pieces it no longer fits: then the slices go alone,
// one to a disk (NAME.volE+1.par2), and the description takes disks of its
// own, in as few parts as fit (NAME.par2, NAME.part2.par2...), written twice
// (NAME.copy.par2, NAME.copy2.par2...): before the slices and after them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "recovery/par2/set_writer.h"

namespace vellisk {

// The room of a blank disk: its free bytes, taken by files in whole clusters.
struct DiskRoom {
  std::uint64_t freeBytes = 0;
  std::uint64_t clusterBytes = 1;
  std::uint64_t Taken(std::uint64_t fileBytes) const;
};

// Pieces `first` to `first + count - 1`, in the order of the plan.
struct PieceRange {
  std::size_t first = 0;
  std::size_t count = 0;
  bool operator==(const PieceRange&) const = default;
};

struct RecoveryLayout {
  std::uint32_t slices = 1;
  // Empty while each recovery disk carries the whole description; else the
  // parts it is cut into, each written on two disks.
  std::vector<PieceRange> parts;
  // Described: the index beside the first recovery file.
  bool indexApart = false;
  bool Described() const { return parts.empty(); }
  std::int32_t Disks() const;
};

// `together`: one file per disk (a target that makes a disk of each file);
// the index then never has a disk of its own.
RecoveryLayout PlanRecoveryDisks(std::span<const par2::PieceFile> pieces, std::uint32_t slices,
                                 const DiskRoom& room, bool together);

// What recovery disk `disk` (from 0, below layout.Disks()) holds, by kind.
struct RecoveryDiskRole {
  enum class Kind { Described, Slice, Description } kind = Kind::Described;
  std::uint32_t exponent = 0;  // Described, Slice
  std::size_t part = 0;        // Description
  std::size_t copy = 0;        // Description: 0 before the slices, 1 after them
};
RecoveryDiskRole RoleOf(const RecoveryLayout& layout, std::int32_t disk);

// The number in the set of recovery disk `index` (from 0): the recovery
// disks follow the `pieces` pieces.
inline std::int64_t RecoveryDiskNumber(std::int64_t pieces, std::int32_t index) {
  return pieces + 1 + index;
}

}  // namespace vellisk
