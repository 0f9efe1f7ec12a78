// Wall time of `vellisk split FILE --images FOLDER` (one new 1.44 MB FAT
// image per piece) against coreutils `split -b 1443840` (plain pieces) on
// the same file, in turn, several times; prints both medians and their ratio.
// The images are checked once: restored, they give back the file. Runs on a
// tmpfs of its own when it may mount one, else in a folder.
//
// usage: vellisk_images_bench [--runs N] [--mib SIZE] [--vellisk PATH] [FOLDER]
#include <cstdio>
#include <cstdlib>

#include "bench/bench_support.h"

namespace {

using namespace vellisk::bench;

double VelliskImages(const Options& options, const fs::path& scratch) {
  const auto start = Clock::now();
  const Child split = Run(
      {options.vellisk, "split", scratch / "source.bin", "--images", scratch / "disk", "--batch"});
  const double seconds = Seconds(start);
  if (!split.ok) Fail("vellisk split --images did not finish");
  return seconds;
}

double CoreutilsSplit(const fs::path& scratch) {
  const auto start = Clock::now();
  const Child split = Run({"split", "-b", "1443840", "-d", "-a", "3", scratch / "source.bin",
                           scratch / "disk" / "source."});
  const double seconds = Seconds(start);
  if (!split.ok) Fail("split failed");
  return seconds;
}

// The images give back the file: what is timed is a working split.
void CheckImages(const Options& options, const fs::path& scratch) {
  std::vector<std::string> restore = {options.vellisk, "restore"};
  for (const std::string& image : SortedFiles(scratch / "disk")) restore.push_back(image);
  restore.push_back(scratch / "out");
  restore.push_back("--batch");
  if (!Run(restore).ok) Fail("the images do not restore");
  if (!InChild([&] { return SameBytes(scratch / "source.bin", scratch / "out" / "source.bin"); })) {
    Fail("the images restore to other bytes");
  }
  Clear(scratch / "out");
}

Options Parse(int argc, char** argv) {
  return ParseOptions(argc, argv,
                      {7, 256, VELLISK_EXE, fs::temp_directory_path() / "vellisk-images"});
}

}  // namespace

int main(int argc, char** argv) {
  gProgram = "vellisk_images_bench";
  const Options options = Parse(argc, argv);
  // The source, its images (a little larger than the pieces) and a restore.
  const Workspace workspace(options.folder, 3 * options.mib + 64, {"disk", "out"}, options.mib);
  const fs::path& scratch = workspace.Folder();
  std::printf("file: %lld MiB, %d timed runs of each, in turn, after one untimed\n", options.mib,
              options.runs);

  VelliskImages(options, scratch);
  CheckImages(options, scratch);
  Clear(scratch / "disk");
  CoreutilsSplit(scratch);
  Clear(scratch / "disk");
  std::vector<double> vellisk, coreutils;
  for (int run = 0; run < options.runs; ++run) {
    // Each goes first in every other run.
    double v = 0, c = 0;
    if (run % 2 == 0) {
      v = VelliskImages(options, scratch);
      Clear(scratch / "disk");
      c = CoreutilsSplit(scratch);
    } else {
      c = CoreutilsSplit(scratch);
      Clear(scratch / "disk");
      v = VelliskImages(options, scratch);
    }
    Clear(scratch / "disk");
    vellisk.push_back(v);
    coreutils.push_back(c);
    std::printf("run %d: vellisk --images %.3f s, split -b %.3f s\n", run + 1, v, c);
  }
  const double v = Median(vellisk), c = Median(coreutils);
  std::printf("median vellisk split --images: %.3f s\n", v);
  std::printf("median coreutils split -b:     %.3f s\n", c);
  std::printf("ratio vellisk / coreutils:     %.2f\n", v / c);

  return 0;
}
