#pragma once
// The PAR2 checksums and recovery slices of a split's pieces, taken from the
// file split rather than from the bytes on their way to the disks, so that
// the split's copy stays the system's own. The pieces are read side by side,
// as many at once as MD5 has lanes, each from its own place in the file; the
// first piece's header comes from the plan. Beyond one recovery slice, the
// first 16 KiB of every piece are read first, as the weights of the pieces
// depend on them. Memory: a chunk per lane and the recovery slices.
#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/file_io.h"
#include "platform/threads/worker_thread.h"
#include "transfer/par2/set_writer.h"
#include "transfer/piece_set.h"

namespace vellisk {

// The pieces of the plan as the set writer takes them, in order.
std::vector<par2::PieceFile> PieceFilesOf(const PiecePlan& plan);

struct PlannedParity {
  std::optional<par2::SetWriter> writer;  // complete, or nothing
  std::string failure;                    // why nothing, in the system's words
};

// `stop`, once true, ends the reading early, with a failure.
PlannedParity HashPlannedPieces(const std::string& sourcePath, const PiecePlan& plan,
                                files::FileIo& io = files::SystemIo(),
                                const std::atomic<bool>* stop = nullptr,
                                std::uint32_t recoveryCount = 1);

// HashPlannedPieces on threads of their own, beside the split's copy.
class PlannedParityRun {
 public:
  PlannedParityRun(std::string sourcePath, PiecePlan plan, std::uint32_t recoveryCount = 1);
  // Stops the reading, when it still runs, and waits for it.
  ~PlannedParityRun();
  PlannedParityRun(const PlannedParityRun&) = delete;
  PlannedParityRun& operator=(const PlannedParityRun&) = delete;

  // Waits for the end; once.
  PlannedParity Result();

 private:
  static constexpr std::size_t kParts = 2;

  std::string FPath;
  PiecePlan FPlan;
  std::atomic<bool> FStop{false};
  std::array<PlannedParity, kParts> FResults;
  std::array<std::unique_ptr<WorkerThread>, kParts> FThreads;
};

}  // namespace vellisk
