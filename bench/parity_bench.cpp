// What PAR2 recovery data costs: the wall time of `vellisk split --parity`
// against `vellisk split`, and of a restore that checks every piece against
// its PAR2 MD5 against one of the same set without PAR2 data, on the same
// file, in turn, several times; prints the medians of wall and processor time
// (user and system, of every thread) and their ratios. Runs on
// a tmpfs of its own when it may mount one, else in a folder.
//
// usage: vellisk_parity_bench [--runs N] [--mib SIZE] [--vellisk PATH] [FOLDER]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

using namespace vellisk::bench;

struct Timed {
  double wall = 0;
  double cpu = 0;
};

struct Times {
  Timed split;
  Timed restore;
};

Timed TimeOf(const std::vector<std::string>& args) {
  const auto start = Clock::now();
  const Child child = Run(args);
  if (!child.ok) Fail("vellisk did not finish: " + args[1]);
  return {Seconds(start), child.cpuSeconds};
}

// One split and one restore of the source, with PAR2 data or without.
Times Round(const Options& options, const fs::path& scratch, bool parity) {
  const fs::path source = scratch / "source.bin", disk = scratch / "disk", out = scratch / "out";
  std::vector<std::string> split = {options.vellisk, "split", source, disk, "--batch"};
  if (parity) split.push_back("--parity");
  Times times;
  times.split = TimeOf(split);
  if (parity != fs::exists(disk / "source.par2")) Fail("PAR2 data where none belongs, or none");
  times.restore = TimeOf({options.vellisk, "restore", disk, out, "--batch"});
  if (!InChild([&] { return SameBytes(source, out / "source.bin"); })) {
    Fail("vellisk restored other bytes");
  }
  Clear(disk);
  Clear(out);
  return times;
}

Options Parse(int argc, char** argv) {
  return ParseOptions(argc, argv,
                      {5, 512, VELLISK_EXE, fs::temp_directory_path() / "vellisk-parity"});
}

void Report(const char* what, const std::vector<Timed>& with, const std::vector<Timed>& without) {
  const auto median = [](const std::vector<Timed>& times, double Timed::*part) {
    std::vector<double> values;
    for (const Timed& time : times) values.push_back(time.*part);
    return Median(values);
  };
  const double a = median(with, &Timed::wall), b = median(without, &Timed::wall);
  const double ac = median(with, &Timed::cpu), bc = median(without, &Timed::cpu);
  std::printf("median %-8s with PAR2 %.3f s (cpu %.3f s), without %.3f s (cpu %.3f s), ratio %.2f (cpu %.2f)\n",
              what, a, ac, b, bc, a / b, ac / bc);
}

}  // namespace

int main(int argc, char** argv) {
  gProgram = "vellisk_parity_bench";
  const Options options = Parse(argc, argv);
  const Workspace workspace(options.folder, 4 * options.mib + 64, {"disk", "out"}, options.mib);
  const fs::path& scratch = workspace.Folder();
  std::printf("file: %lld MiB, %d timed runs of each, in turn, after one untimed\n", options.mib,
              options.runs);
  Round(options, scratch, true);
  Round(options, scratch, false);
  std::vector<Timed> splitWith, splitWithout, restoreWith, restoreWithout;
  for (int run = 0; run < options.runs; ++run) {
    // Each goes first in every other run.
    const bool parityFirst = run % 2 == 0;
    const Times first = Round(options, scratch, parityFirst);
    const Times second = Round(options, scratch, !parityFirst);
    const Times& with = parityFirst ? first : second;
    const Times& without = parityFirst ? second : first;
    splitWith.push_back(with.split);
    splitWithout.push_back(without.split);
    restoreWith.push_back(with.restore);
    restoreWithout.push_back(without.restore);
    std::printf("run %d: split %.3f / %.3f s, restore %.3f / %.3f s (with / without PAR2)\n",
                run + 1, with.split.wall, without.split.wall, with.restore.wall,
                without.restore.wall);
  }
  Report("split", splitWith, splitWithout);
  Report("restore", restoreWith, restoreWithout);

  return 0;
}
