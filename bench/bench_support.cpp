/*
 * Runs programs as children and measures them, and prepares and compares the files they work on.
 * Workspace sets up the folder first, Run then executes each command in it, and Seconds and Median
 * turn the timings into figures. Failures that leave a benchmark meaningless go through Fail,
 * which prints under gProgram and exits with status 2.
 */
#include "bench/bench_support.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace vellisk::bench {

const char* gProgram = "bench";

Options ParseOptions(int argc, char** argv, Options defaults) {
  Options options = std::move(defaults);
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option given last, without its value, matches none of the value branches and ends in the
    // usage message.
    const bool hasValue = i + 1 < argc;
    if (arg == "--runs" && hasValue) {
      // Text that is not a number reads as 0 and becomes 1, so a benchmark has at least one time
      // for Median.
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--mib" && hasValue) {
      options.mib = std::max(1LL, std::atoll(argv[++i]));
    } else if (arg == "--vellisk" && hasValue) {
      options.vellisk = argv[++i];
    } else if (arg.starts_with("-")) {
      Fail(std::string("usage: ") + gProgram +
           " [--runs N] [--mib SIZE] [--vellisk PATH] [FOLDER]");
    } else {
      options.folder = arg;
    }
  }
  return options;
}

void Fail(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", gProgram, what.c_str());
  std::exit(2);
}

Child Run(const std::vector<std::string>& args, const std::string& out) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    const int fd = out.empty() ? open("/dev/null", O_WRONLY)
                               : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
    // The child leaves by _exit, since exit would flush stdio buffers copied from the parent a
    // second time. Statuses 126 and 127 both reach the parent as `ok` false.
    if (fd < 0 || null < 0 || dup2(fd, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0) {
      _exit(126);
    }
    close(fd);
    close(null);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  // Whole seconds and microseconds are summed apart: 1.75 s user and 0.5 s system give 1 + 1250000
  // / 1e6 = 2.25.
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss, cpu};
}

// Bytes that no file system or cache can shortcut.
bool MakeSource(const fs::path& path, long long mib) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
  // A xorshift generator must not start at zero, or every word would be zero. The state runs on
  // from block to block, so blocks differ, while the fixed seed makes each run's file the same.
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  bool ok = true;
  for (long long i = 0; i < mib && ok; ++i) {
    for (std::uint64_t& word : block) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
    // A short write, as on a full disk, counts as failure and ends the loop.
    ok = write(fd, block.data(), 1 << 20) == 1 << 20;
  }
  return close(fd) == 0 && ok;
}

bool SameBytes(const fs::path& a, const fs::path& b) {
  const int fa = open(a.c_str(), O_RDONLY);
  const int fb = open(b.c_str(), O_RDONLY);
  std::vector<char> ba(1 << 20), bb(1 << 20);
  bool same = fa >= 0 && fb >= 0;
  while (same) {
    const ssize_t na = read(fa, ba.data(), ba.size());
    const ssize_t nb = read(fb, bb.data(), bb.size());
    // Lengths are compared before contents, so memcmp never gets a negative count. At the end of
    // both files each read gives 0, which keeps `same` true and leaves the loop.
    same = na == nb && na >= 0 && std::memcmp(ba.data(), bb.data(), na) == 0;
    if (na <= 0) break;
  }
  close(fa);
  close(fb);
  return same;
}

std::vector<std::string> SortedFiles(const fs::path& folder) {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path().string());
  // Directory order is unspecified; sorting makes numbered pieces follow one another.
  std::sort(files.begin(), files.end());
  return files;
}

void Clear(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  // Needs at least one value. Sorted 1, 2, 3 gives 2; 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool MountTmpfs(const fs::path& folder, long long mib) {
  const std::string size = "size=" + std::to_string(mib) + "m";
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

Workspace::Workspace(const fs::path& folder, long long tmpfsMib,
                     std::vector<std::string> subfolders, long long sourceMib)
    : FFolder(folder), FSubfolders(std::move(subfolders)) {
  fs::create_directories(FFolder);
  // Mounted before anything is created inside, because a mount hides what the folder already held.
  FTmpfs = MountTmpfs(FFolder, tmpfsMib);
  std::printf("%s: %s\n", FTmpfs ? "tmpfs mounted on" : "no tmpfs (not permitted); folder",
              FFolder.c_str());
  for (const std::string& subfolder : FSubfolders) fs::create_directories(FFolder / subfolder);
  if (!InChild([&] { return MakeSource(FFolder / "source.bin", sourceMib); })) {
    Fail("cannot write the source file");
  }
}

Workspace::~Workspace() {
  // Entries are removed by name, so other files in the folder stay, as does the folder itself.
  for (const std::string& subfolder : FSubfolders) fs::remove_all(FFolder / subfolder);
  fs::remove(FFolder / "source.bin");
  if (FTmpfs) umount2(FFolder.c_str(), MNT_DETACH);
}

}  // namespace vellisk::bench
