// Wall time of `vellisk split --batch` plus `vellisk restore --batch` against
// coreutils `split -b 1443840 -d -a 3` plus `cat` on the same file, in turn,
// several times; prints both medians, their ratio and vellisk's peak RSS.
// Runs on a tmpfs of its own when it may mount one, else in a folder.
//
// usage: vellisk_throughput_bench [--runs N] [--mib SIZE] [--vellisk PATH] [FOLDER]
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

using namespace vellisk::bench;

struct Pair {
  double seconds = 0;
  long maxRssKiB = 0;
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

Options Parse(int argc, char** argv) {
  return ParseOptions(argc, argv,
                      {5, 1024, VELLISK_EXE, fs::temp_directory_path() / "vellisk-throughput"});
}

}  // namespace

int main(int argc, char** argv) {
  gProgram = "vellisk_throughput_bench";
  const Options options = Parse(argc, argv);
  // Room for the file three times over (source, pieces, result).
  const Workspace workspace(options.folder, 3 * options.mib + 64, {"disk", "out"}, options.mib);
  const fs::path& scratch = workspace.Folder();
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
  rusage self{};
  getrusage(RUSAGE_SELF, &self);
  const double v = Median(vellisk), c = Median(coreutils);
  std::printf("median vellisk split + restore: %.3f s\n", v);
  std::printf("median coreutils split + cat:   %.3f s\n", c);
  std::printf("ratio vellisk / coreutils:      %.2f\n", v / c);
  std::printf("vellisk peak RSS:               %ld KiB (this launcher's own: %ld KiB)\n", peakKiB,
              self.ru_maxrss);

  return 0;
}
