#pragma once
// Each command of `vellisk`: a request built from the arguments, the
// engine's procedure, and its result in words. Each returns the exit status.
#include <exception>

#include "app/cli/command_line.h"
#include "app/cli/run.h"
#include "engine/engine.h"

namespace vellisk::cli {

inline constexpr int kFinished = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsageError = 2;
inline constexpr int kSalvaged = 3;

// 256 KiB per read and write. The disks the command line serves (sticks,
// SSDs, folders, images) are limited by the number of calls with one block;
// beyond this size the time no longer falls.
inline constexpr std::int32_t kBlocksPerMove = 256;

int ExitStatus(TOutcome outcome);
// The exception that ended a run, after the procedure's own messages.
void SayFailure(const std::exception_ptr& failure, Terminal& terminal);

int SplitCommand(const Command& command, Terminal& terminal);
int RestoreCommand(const Command& command, Terminal& terminal);
int CheckCommand(const Command& command, Terminal& terminal);
int InfoCommand(const Command& command, Terminal& terminal);

}  // namespace vellisk::cli
