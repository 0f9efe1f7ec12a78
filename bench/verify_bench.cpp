// What reading each piece back costs: the wall and processor time of
// `vellisk split --verify` against `vellisk split` on the same file, in turn,
// several times; prints the medians and their ratios. Runs on a tmpfs of its
// own when it may mount one, else in a folder.
//
// usage: vellisk_verify_bench [--runs N] [--mib SIZE] [--vellisk PATH] [FOLDER]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

using namespace vellisk::bench;

struct Timed {
  double seconds = 0;
  double cpuSeconds = 0;
};

Timed Split(const Options& options, const fs::path& scratch, bool verify) {
  const fs::path source = scratch / "source.bin", disk = scratch / "disk";
  std::vector<std::string> args{options.vellisk, "split", source, disk, "--batch"};
  if (verify) args.push_back("--verify");
  const auto start = Clock::now();
  const Child split = Run(args);
  const Timed timed{Seconds(start), split.cpuSeconds};
  if (!split.ok) Fail(verify ? "vellisk split --verify did not finish" : "vellisk split failed");
  Clear(disk);
  return timed;
}

Options Parse(int argc, char** argv) {
  return ParseOptions(argc, argv,
                      {5, 1024, VELLISK_EXE, fs::temp_directory_path() / "vellisk-verify"});
}

}  // namespace

int main(int argc, char** argv) {
  gProgram = "vellisk_verify_bench";
  const Options options = Parse(argc, argv);
  const Workspace workspace(options.folder, 2 * options.mib + 64, {"disk"}, options.mib);
  const fs::path& scratch = workspace.Folder();
  std::printf("file: %lld MiB, %d timed runs of each, in turn, after one untimed\n", options.mib,
              options.runs);
  Split(options, scratch, true);
  Split(options, scratch, false);
  std::vector<double> plain, verified, plainCpu, verifiedCpu;
  for (int run = 0; run < options.runs; ++run) {
    // Each goes first in every other run.
    const bool verifyFirst = run % 2 == 1;
    Timed first = Split(options, scratch, verifyFirst);
    Timed second = Split(options, scratch, !verifyFirst);
    if (verifyFirst) std::swap(first, second);
    plain.push_back(first.seconds);
    verified.push_back(second.seconds);
    plainCpu.push_back(first.cpuSeconds);
    verifiedCpu.push_back(second.cpuSeconds);
    std::printf("run %d: split %.3f s (cpu %.3f s), split --verify %.3f s (cpu %.3f s)\n", run + 1,
                first.seconds, first.cpuSeconds, second.seconds, second.cpuSeconds);
  }
  const double p = Median(plain), v = Median(verified);
  const double pc = Median(plainCpu), vc = Median(verifiedCpu);
  std::printf("median vellisk split:           %.3f s (cpu %.3f s)\n", p, pc);
  std::printf("median vellisk split --verify:  %.3f s (cpu %.3f s)\n", v, vc);
  std::printf("ratio split --verify / split:   %.2f (cpu %.2f)\n", v / p, vc / pc);

  return 0;
}
