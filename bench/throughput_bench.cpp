// Wall time of `vellisk split --batch` plus `vellisk restore --batch` against
// coreutils `split -b 1443840 -d -a 3` plus `cat` on the same file, in turn,
// several times; prints both medians, their ratio and vellisk's peak RSS.
// Then `vellisk split --verify` against `vellisk split` the same way.
// Runs on a tmpfs of its own when it may mount one, else in a folder.
//
// usage: vellisk_throughput_bench [--runs N] [--mib SIZE] [--vellisk PATH] [FOLDER]
#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Options {
  int runs = 5;
  long long mib = 1024;
  std::string vellisk = VELLISK_EXE;
  fs::path folder = fs::temp_directory_path() / "vellisk-throughput";
};

struct Child {
  bool ok = false;
  long maxRssKiB = 0;
  double cpuSeconds = 0;  // user and system time
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "vellisk_throughput_bench: %s\n", what.c_str());
  std::exit(2);
}

// Runs a program to its end with stdout sent to `out` (/dev/null when empty)
// and stderr to /dev/null (no progress line on a terminal), and reports its
// exit and peak resident set. The heavy work of this program
// happens in children of its own, so that its own small peak, which a child
// inherits until it execs, stays below the figure measured.
Child Run(const std::vector<std::string>& args, const std::string& out = "") {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) Fail("fork failed");
  if (pid == 0) {
    const int fd = out.empty() ? open("/dev/null", O_WRONLY)
                               : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int null = open("/dev/null", O_WRONLY);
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
  const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, usage.ru_maxrss, cpu};
}

// Runs `work` in a child process and returns whether it succeeded.
template <typename Work>
bool InChild(Work work) {
  const pid_t pid = fork();
  if (pid == 0) _exit(work() ? 0 : 1);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Bytes that no file system or cache can shortcut.
bool MakeSource(const fs::path& path, long long mib) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  std::vector<std::uint64_t> block(1 << 17);  // 1 MiB
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  bool ok = true;
  for (long long i = 0; i < mib && ok; ++i) {
    for (std::uint64_t& word : block) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      word = state;
    }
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
  std::sort(files.begin(), files.end());
  return files;
}

void Clear(const fs::path& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove_all(entry.path());
}

double Seconds(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Pair {
  double seconds = 0;
  long maxRssKiB = 0;
  double cpuSeconds = 0;
};

Pair Vellisk(const Options& options, const fs::path& scratch) {
  const fs::path source = scratch / "source.bin", disk = scratch / "disk", out = scratch / "out";
  const auto start = Clock::now();
  const Child split = Run({options.vellisk, "split", source, disk, "--batch"});
  const Child restore = Run({options.vellisk, "restore", disk, out, "--batch"});
  const Pair pair{Seconds(start), std::max(split.maxRssKiB, restore.maxRssKiB)};
  if (!split.ok || !restore.ok) Fail("vellisk did not finish");
  if (!InChild([&] { return SameBytes(source, out / "source.bin"); })) {
    Fail("vellisk restored other bytes");
  }
  Clear(disk);
  Clear(out);
  return pair;
}

// One split alone, with or without reading each piece back: its wall time
// and its processor time.
Pair Split(const Options& options, const fs::path& scratch, bool verify) {
  const fs::path source = scratch / "source.bin", disk = scratch / "disk";
  std::vector<std::string> args{options.vellisk, "split", source, disk, "--batch"};
  if (verify) args.push_back("--verify");
  const auto start = Clock::now();
  const Child split = Run(args);
  const Pair timed{Seconds(start), 0, split.cpuSeconds};
  if (!split.ok) Fail(verify ? "vellisk split --verify did not finish" : "vellisk split failed");
  Clear(disk);
  return timed;
}

Pair Coreutils(const fs::path& scratch) {
  const fs::path source = scratch / "source.bin", disk = scratch / "disk", out = scratch / "out";
  const auto start = Clock::now();
  const Child split = Run({"split", "-b", "1443840", "-d", "-a", "3", source, disk / "source."});
  std::vector<std::string> cat = {"cat"};
  for (const std::string& piece : SortedFiles(disk)) cat.push_back(piece);
  const Child joined = Run(cat, out / "source.bin");
  const Pair pair{Seconds(start), 0};
  if (!split.ok || !joined.ok) Fail("split or cat failed");
  if (!InChild([&] { return SameBytes(source, out / "source.bin"); })) Fail("cat gave other bytes");
  Clear(disk);
  Clear(out);
  return pair;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

Options Parse(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--runs" && hasValue) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--mib" && hasValue) {
      options.mib = std::max(1LL, std::atoll(argv[++i]));
    } else if (arg == "--vellisk" && hasValue) {
      options.vellisk = argv[++i];
    } else if (arg.starts_with("-")) {
      Fail("usage: vellisk_throughput_bench [--runs N] [--mib SIZE] [--vellisk PATH] [FOLDER]");
    } else {
      options.folder = arg;
    }
  }
  return options;
}

// A tmpfs with room for the file three times over (source, pieces, result).
bool MountTmpfs(const fs::path& folder, long long mib) {
  const std::string size = "size=" + std::to_string(3 * mib + 64) + "m";
  return mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = Parse(argc, argv);
  fs::create_directories(options.folder);
  const bool tmpfs = MountTmpfs(options.folder, options.mib);
  std::printf("%s: %s\n", tmpfs ? "tmpfs mounted on" : "no tmpfs (not permitted); folder",
              options.folder.c_str());
  const fs::path scratch = options.folder;
  fs::create_directories(scratch / "disk");
  fs::create_directories(scratch / "out");
  if (!InChild([&] { return MakeSource(scratch / "source.bin", options.mib); })) {
    Fail("cannot write the source file");
  }
  std::printf("file: %lld MiB, %d timed runs of each, in turn, after one untimed\n", options.mib,
              options.runs);

  // An untimed round first: the first touch of fresh memory (a new tmpfs, a
  // virtual machine's pages) would otherwise fall on whichever runs first.
  long peakKiB = Vellisk(options, scratch).maxRssKiB;
  Coreutils(scratch);
  std::vector<double> vellisk, coreutils;
  for (int run = 0; run < options.runs; ++run) {
    // Each goes first in every other run, so that neither always finds the
    // other's freed memory.
    Pair v, c;
    if (run % 2 == 0) {
      v = Vellisk(options, scratch);
      c = Coreutils(scratch);
    } else {
      c = Coreutils(scratch);
      v = Vellisk(options, scratch);
    }
    vellisk.push_back(v.seconds);
    coreutils.push_back(c.seconds);
    peakKiB = std::max(peakKiB, v.maxRssKiB);
    std::printf("run %d: vellisk %.3f s, split + cat %.3f s\n", run + 1, v.seconds, c.seconds);
  }
  // Reading each piece back costs one more read of the piece and one of the
  // source; alternated as above.
  std::vector<double> plain, verified, plainCpu, verifiedCpu;
  for (int run = 0; run < options.runs; ++run) {
    const bool verifyFirst = run % 2 == 1;
    Pair first = Split(options, scratch, verifyFirst);
    Pair second = Split(options, scratch, !verifyFirst);
    if (verifyFirst) std::swap(first, second);
    plain.push_back(first.seconds);
    verified.push_back(second.seconds);
    plainCpu.push_back(first.cpuSeconds);
    verifiedCpu.push_back(second.cpuSeconds);
    std::printf("run %d: split %.3f s (cpu %.3f s), split --verify %.3f s (cpu %.3f s)\n", run + 1,
                first.seconds, first.cpuSeconds, second.seconds, second.cpuSeconds);
  }
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  const double v = Median(vellisk), c = Median(coreutils);
  std::printf("median vellisk split + restore: %.3f s\n", v);
  std::printf("median coreutils split + cat:   %.3f s\n", c);
  std::printf("ratio vellisk / coreutils:      %.2f\n", v / c);
  std::printf("vellisk peak RSS:               %ld KiB (this launcher's own: %ld KiB)\n", peakKiB,
              self.ru_maxrss);
  const double p = Median(plain), r = Median(verified);
  const double pc = Median(plainCpu), rc = Median(verifiedCpu);
  std::printf("median vellisk split:           %.3f s (cpu %.3f s)\n", p, pc);
  std::printf("median vellisk split --verify:  %.3f s (cpu %.3f s)\n", r, rc);
  std::printf("ratio split --verify / split:   %.2f (cpu %.2f)\n", r / p, rc / pc);

  fs::remove_all(scratch / "disk");
  fs::remove_all(scratch / "out");
  fs::remove(scratch / "source.bin");
  if (tmpfs) umount2(options.folder.c_str(), MNT_DETACH);
  return 0;
}
