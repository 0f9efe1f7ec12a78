// What the PAR2 recovery data of a split costs, against its peer and against
// the split without it:
//  - on tmpfs, `vellisk split FILE --images FOLDER --parity` against
//    coreutils `split -b 1443840` followed by `par2 create -s1443840 -c1`
//    (par2cmdline: slices of the piece size, one recovery slice), the same
//    pieces and the same recovery data;
//  - on a medium that writes 30 MB/s (a USB stick), `vellisk split FILE
//    FOLDER --parity` against `vellisk split FILE FOLDER`. The medium is the
//    slow_writes library, loaded into vellisk, which makes each write to a
//    file wait as long as the stick would take (see slow_writes.cpp).
// Each pair runs in turn, each going first in every other run, after one
// untimed run of each; prints the medians of wall and processor time and
// their ratios.
//
// usage: vellisk_recovery_bench [--runs N] [--mib SIZE] [--vellisk PATH] [FOLDER]
#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_support.h"

namespace {

using namespace vellisk::bench;

constexpr const char* kPieceBytes = "1443840";  // the 1410KB piece, as vellisk writes it
constexpr const char* kStickBytesPerSecond = "30000000";

struct Timed {
  double wall = 0;
  double cpu = 0;
};

Timed TimeOf(const std::vector<std::vector<std::string>>& commands) {
  Timed timed;
  const auto start = Clock::now();
  for (const auto& args : commands) {
    const Child child = Run(args);
    if (!child.ok) Fail("did not finish: " + args[0] + " " + args[1]);
    timed.cpu += child.cpuSeconds;
  }
  timed.wall = Seconds(start);
  return timed;
}

class Bench {
 public:
  Bench(const Options& options, const fs::path& scratch)
      : FOptions(options),
        FSource(scratch / "source.bin"),
        FDisk(scratch / "disk"),
        FPeer(scratch / "peer") {}

  Timed VelliskImages() {
    const Timed timed =
        TimeOf({{FOptions.vellisk, "split", FSource, "--images", FDisk, "--parity", "--batch"}});
    if (SortedFiles(FDisk).size() < 2) Fail("no images");
    Clear(FDisk);
    return timed;
  }

  // The pieces are named before par2 is started, as a person would.
  Timed Peer() {
    const auto start = Clock::now();
    Timed timed =
        TimeOf({{"split", "-b", kPieceBytes, "-d", "-a", "3", FSource, FPeer / "source."}});
    std::vector<std::string> create = {"par2",
                                       "create",
                                       "-q",
                                       "-q",
                                       std::string("-s") + kPieceBytes,
                                       "-c1",
                                       FPeer / "source.par2"};
    for (const std::string& piece : SortedFiles(FPeer)) create.push_back(piece);
    timed.cpu += TimeOf({create}).cpu;
    timed.wall = Seconds(start);
    if (!fs::exists(FPeer / "source.vol0+1.par2")) Fail("par2 made no recovery file");
    Clear(FPeer);
    return timed;
  }

  Timed OnStick(bool parity) {
    std::vector<std::string> split = {
        "env",
        std::string("LD_PRELOAD=") + VELLISK_SLOW_WRITES,
        std::string("VELLISK_WRITE_BYTES_PER_SECOND=") + kStickBytesPerSecond,
        FOptions.vellisk,
        "split",
        FSource,
        FDisk,
        "--batch"};
    if (parity) split.push_back("--parity");
    const Timed timed = TimeOf({split});
    if (parity != fs::exists(FDisk / "source.par2")) Fail("PAR2 data where none belongs, or none");
    Clear(FDisk);
    return timed;
  }

 private:
  const Options& FOptions;
  fs::path FSource, FDisk, FPeer;
};

template <typename A, typename B>
void Compare(const Options& options, const char* title, const char* aName, const char* bName, A a,
             B b) {
  std::printf("%s\n", title);
  a();
  b();
  std::vector<double> aWall, bWall, aCpu, bCpu;
  for (int run = 0; run < options.runs; ++run) {
    Timed first, second;
    if (run % 2 == 0) {
      first = a();
      second = b();
    } else {
      second = b();
      first = a();
    }
    aWall.push_back(first.wall), aCpu.push_back(first.cpu);
    bWall.push_back(second.wall), bCpu.push_back(second.cpu);
    std::printf("run %d: %s %.3f s, %s %.3f s\n", run + 1, aName, first.wall, bName, second.wall);
  }
  const double aw = Median(aWall), bw = Median(bWall), ac = Median(aCpu), bc = Median(bCpu);
  std::printf("median %-28s %.3f s (cpu %.3f s)\n", aName, aw, ac);
  std::printf("median %-28s %.3f s (cpu %.3f s)\n", bName, bw, bc);
  std::printf("ratio                               %.2f (cpu %.2f)\n\n", aw / bw, ac / bc);
}

}  // namespace

int main(int argc, char** argv) {
  gProgram = "vellisk_recovery_bench";
  const Options options =
      ParseOptions(argc, argv, {5, 128, VELLISK_EXE, "/dev/shm/vellisk-recovery"});
  const Workspace workspace(options.folder, 4 * options.mib + 64, {"disk", "peer"}, options.mib);
  Bench bench(options, workspace.Folder());
  std::printf("file: %lld MiB, %d timed runs of each, in turn, after one untimed\n\n", options.mib,
              options.runs);
  Compare(
      options, "on tmpfs:", "split --images --parity", "split -b + par2 create",
      [&] { return bench.VelliskImages(); }, [&] { return bench.Peer(); });
  Compare(
      options, "writing 30 MB/s:", "split --parity", "split", [&] { return bench.OnStick(true); },
      [&] { return bench.OnStick(false); });
  return 0;
}
