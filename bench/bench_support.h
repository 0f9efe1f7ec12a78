#pragma once
// What the benchmarks share: a program run in a child and its peak resident
// set, a source file of bytes no cache can shortcut, comparing files,
// medians, and a tmpfs to run on.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace vellisk::bench {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Child {
  bool ok = false;
  long maxRssKiB = 0;
  double cpuSeconds = 0;  // user and system time
};

// The name that failures are reported under.
extern const char* gProgram;
[[noreturn]] void Fail(const std::string& what);

// Runs a program to its end with stdout sent to `out` (/dev/null when empty)
// and stderr to /dev/null (no progress line on a terminal), and reports its
// exit and peak resident set. The heavy work of a benchmark happens in
// children of its own, so that its own small peak, which a child inherits
// until it execs, stays below the figure measured.
Child Run(const std::vector<std::string>& args, const std::string& out = "");

// Runs `work` in a child process and returns whether it succeeded.
template <typename Work>
bool InChild(Work work) {
  const pid_t pid = fork();
  if (pid == 0) _exit(work() ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What every benchmark takes: --runs N, --mib SIZE, --vellisk PATH and a
// folder to work in; `defaults` stand for what is not given.
struct Options {
  int runs = 5;
  long long mib = 1024;
  std::string vellisk;
  fs::path folder;
};
Options ParseOptions(int argc, char** argv, Options defaults);

bool MakeSource(const fs::path& path, long long mib);
bool SameBytes(const fs::path& a, const fs::path& b);
std::vector<std::string> SortedFiles(const fs::path& folder);
void Clear(const fs::path& folder);
double Seconds(Clock::time_point start);
double Median(std::vector<double> values);
// A tmpfs of `mib` MiB on `folder`; false when this process may not mount.
bool MountTmpfs(const fs::path& folder, long long mib);

// Where a benchmark works: its folder, with a tmpfs of `tmpfsMib` MiB
// mounted on it when this process may mount one (it says which), the given
// subfolders, and source.bin of `sourceMib` MiB (MakeSource, in a child).
// All of it is removed, and the tmpfs unmounted, when it goes.
class Workspace {
 public:
  Workspace(const fs::path& folder, long long tmpfsMib, std::vector<std::string> subfolders,
            long long sourceMib);
  ~Workspace();
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  const fs::path& Folder() const { return FFolder; }

 private:
  fs::path FFolder;
  std::vector<std::string> FSubfolders;
  bool FTmpfs = false;
};

}  // namespace vellisk::bench
