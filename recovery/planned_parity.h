#pragma once
// The PAR2 checksums and recovery slices of a split's pieces, taken from the
// file split rather than from the bytes on their way to the disks, so that
// the split's copy stays the system's own: the file is read once more, from
// start to end, after the copy (from the system's cache, as a rule); the
// first piece's header comes from the plan. Beyond one recovery slice, the
// first 16 KiB of every piece are read first, as the weights of the pieces
// depend on them. Memory: a chunk and the recovery slices.
#include <optional>
#include <string>
#include <vector>

#include "core/piece_set.h"
#include "platform/files/file_io.h"
#include "recovery/par2/set_writer.h"

namespace vellisk {

// The pieces of the plan as the set writer takes them, in order.
std::vector<par2::PieceFile> PieceFilesOf(const PiecePlan& plan);

// Why the second reading of the file gave no recovery data.
enum class ParityMiss {
  None,
  Unreadable,  // see `failure`
  Shrank,      // the file ends before the plan does
  Changed,     // the file changed between the two readings
};

struct PlannedParity {
  std::optional<par2::SetWriter> writer;  // complete, or nothing
  ParityMiss miss = ParityMiss::None;
  std::string failure;  // Unreadable: why, in the system's words
};

PlannedParity HashPlannedPieces(const std::string& sourcePath, const PiecePlan& plan,
                                files::FileIo& io = files::SystemIo(),
                                std::uint32_t recoveryCount = 1);

}  // namespace vellisk
