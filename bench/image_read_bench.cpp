// What reading floppy images costs against reading their bytes. A file is
// split into 1.44 MB images (`split --images`); then, in turn, several
// times: `vellisk restore` and `vellisk check` of every image as a SOURCE,
// and coreutils `cat` of the same images into one file. The same for a D88
// file of as many of those disks as it may hold, and the peak memory of a
// check of a D88 file whose sector records claim disks of nearly 4 MiB.
// Prints medians, ratios and each vellisk run's peak resident set. Runs on a
// tmpfs of its own when it may mount one, else in a folder.
//
// usage: vellisk_image_read_bench [--runs N] [--mib SIZE] [--vellisk PATH] [FOLDER]
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "bench/bench_support.h"

namespace {

using namespace vellisk::bench;

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kSector = 512, kPerTrack = 18, kHeads = 2;
// A D88 file is taken up to 64 MiB: 44 disks of 1.44 MB.
constexpr std::size_t kD88Disks = 44;

struct Timed {
  double seconds = 0;
  long peakKiB = 0;
};

Timed Timing(const std::vector<std::string>& args, const std::string& out = "") {
  const auto start = Clock::now();
  const Child child = Run(args, out);
  const double seconds = Seconds(start);
  if (!child.ok) Fail(args[0] + " " + args[1] + " did not finish");
  return {seconds, child.maxRssKiB};
}

Bytes Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

void Save(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

void Put(Bytes& bytes, std::size_t at, std::size_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// One disk of a D88 file: the sectors [0, used) of a 1.44 MB image, one
// track table entry per track, and, when `farCylinder` is set, one more
// sector whose record places it on that cylinder.
Bytes D88Disk(const Bytes& raw, std::size_t used, std::size_t farCylinder) {
  Bytes disk(0x2B0);
  disk[0x1B] = 0x20;
  std::size_t track = 0;
  const auto addTrack = [&](std::size_t first, std::size_t count) {
    Put(disk, 0x20 + 4 * track++, disk.size(), 4);
    for (std::size_t s = first; s < first + count; ++s) {
      Bytes record(16);
      record[0] = static_cast<std::uint8_t>(s / (kPerTrack * kHeads));
      record[1] = static_cast<std::uint8_t>(s / kPerTrack % kHeads);
      record[2] = static_cast<std::uint8_t>(s % kPerTrack + 1);
      record[3] = 2;
      Put(record, 4, count, 2);
      Put(record, 0x0E, kSector, 2);
      disk.insert(disk.end(), record.begin(), record.end());
      if ((s + 1) * kSector <= raw.size()) {
        disk.insert(disk.end(), raw.begin() + s * kSector, raw.begin() + (s + 1) * kSector);
      } else {
        disk.insert(disk.end(), kSector, 0);
      }
    }
  };
  for (std::size_t first = 0; first < used; first += kPerTrack)
    addTrack(first, std::min(kPerTrack, used - first));
  if (farCylinder > 0) addTrack((farCylinder * kHeads + 2) * kPerTrack - 1, 1);
  Put(disk, 0x1C, disk.size(), 4);
  return disk;
}

// Sectors up to the last one that is not blank.
std::size_t SectorsInUse(const Bytes& raw) {
  std::size_t used = raw.size() / kSector;
  const auto blank = [&](std::size_t s) {
    return std::all_of(raw.begin() + s * kSector, raw.begin() + (s + 1) * kSector,
                       [](std::uint8_t b) { return b == 0; });
  };
  while (used > 0 && blank(used - 1)) --used;
  return used;
}

// The first `count` images, whole, as one D88 file.
void MakeD88(const std::vector<std::string>& images, std::size_t count, const fs::path& path) {
  Bytes file;
  for (std::size_t i = 0; i < count && i < images.size(); ++i) {
    const Bytes raw = Slurp(images[i]);
    const Bytes disk = D88Disk(raw, raw.size() / kSector, 0);
    file.insert(file.end(), disk.begin(), disk.end());
  }
  Save(path, file);
}

// One disk holding a one-piece set of 100,000 bytes, `copies` times in one
// D88 file, each copy holding only the sectors in use and claiming a disk of
// 227 cylinders (4,184,064 bytes).
void MakeSparseD88(const Options& options, const fs::path& scratch, int copies) {
  const fs::path source = scratch / "small.bin";
  Save(source, Bytes(100000, 0x5A));
  if (!Run({options.vellisk, "split", source, "--images", scratch / "small", "--batch"}).ok)
    Fail("the small file could not be split");
  const Bytes raw = Slurp(scratch / "small" / "small.000.img");
  const Bytes disk = D88Disk(raw, SectorsInUse(raw), 226);
  Bytes file;
  for (int i = 0; i < copies; ++i) file.insert(file.end(), disk.begin(), disk.end());
  Save(scratch / "sparse.d88", file);
  std::printf("a D88 file of %d disks claiming 4,184,064 bytes each, %zu bytes of file\n", copies,
              file.size());
  std::fflush(stdout);  // from a child that ends with _exit
}

struct Series {
  const char* name;
  std::vector<double> seconds;
  long peakKiB = 0;
  void Add(const Timed& t) {
    seconds.push_back(t.seconds);
    peakKiB = std::max(peakKiB, t.peakKiB);
  }
};

void Report(const Series& s, double catSeconds) {
  const double median = Median(s.seconds);
  std::printf("%-34s %8.3f s  %6.2f x cat  peak %7ld KiB\n", s.name, median, median / catSeconds,
              s.peakKiB);
}

// Restore, check and cat of `sources`, each `runs` times in turn.
void Compare(const Options& options, const fs::path& scratch, const std::string& what,
             const std::vector<std::string>& sources, const std::vector<std::string>& catted) {
  Series restore{"restore", {}}, check{"check", {}}, cat{"cat", {}};
  std::vector<std::string> restoreArgs = {options.vellisk, "restore"};
  restoreArgs.insert(restoreArgs.end(), sources.begin(), sources.end());
  restoreArgs.push_back(scratch / "out");
  restoreArgs.push_back("--batch");
  std::vector<std::string> checkArgs = {options.vellisk, "check"};
  checkArgs.insert(checkArgs.end(), sources.begin(), sources.end());
  std::vector<std::string> catArgs = {"cat"};
  catArgs.insert(catArgs.end(), catted.begin(), catted.end());
  for (int run = 0; run <= options.runs; ++run) {
    const Timed r = Timing(restoreArgs);
    if (run == 0 && !SameBytes(scratch / "source.bin", scratch / "out" / "source.bin"))
      Fail(what + ": the restore gave other bytes");
    Clear(scratch / "out");
    const Timed c = Timing(checkArgs);
    const Timed k = Timing(catArgs, scratch / "out" / "cat.bin");
    Clear(scratch / "out");
    if (run == 0) continue;  // untimed: fills the caches
    restore.Add(r);
    check.Add(c);
    cat.Add(k);
  }
  std::printf("%s, median of %d runs:\n", what.c_str(), options.runs);
  const double catSeconds = Median(cat.seconds);
  Report(restore, catSeconds);
  Report(check, catSeconds);
  Report(cat, catSeconds);
}

}  // namespace

int main(int argc, char** argv) {
  gProgram = "vellisk_image_read_bench";
  const Options options =
      ParseOptions(argc, argv, {5, 277, VELLISK_EXE, fs::temp_directory_path() / "vellisk-read"});
  const Workspace workspace(options.folder, 3 * options.mib + 256,
                            {"disk", "out", "small", "whole"}, options.mib);
  const fs::path& scratch = workspace.Folder();
  if (!Run({options.vellisk, "split", scratch / "source.bin", "--images", scratch / "disk",
            "--batch"})
           .ok) {
    Fail("vellisk split --images did not finish");
  }
  const std::vector<std::string> images = SortedFiles(scratch / "disk");
  std::printf("file: %lld MiB in %zu images of 1.44 MB\n", options.mib, images.size());

  Compare(options, scratch, std::to_string(images.size()) + " images", images, images);

  const Timed info = Timing({options.vellisk, "info", images.front()});
  std::printf("info of one image: %.3f s, peak %ld KiB\n\n", info.seconds, info.peakKiB);

  // The first disks as a D88 file, and the rest as images beside it.
  const std::size_t inD88 = std::min(kD88Disks, images.size());
  const fs::path d88 = scratch / "whole" / "first.d88";
  // In a child, so that the launcher's peak stays small (see bench_support.h).
  InChild([&] {
    MakeD88(images, inD88, d88);
    return true;
  });
  std::vector<std::string> sources = {d88};
  sources.insert(sources.end(), images.begin() + static_cast<std::ptrdiff_t>(inD88), images.end());
  Compare(options, scratch,
          "a D88 file of " + std::to_string(inD88) + " disks and " +
              std::to_string(images.size() - inD88) + " images",
          sources, sources);

  std::fflush(stdout);
  InChild([&] {
    MakeSparseD88(options, scratch, 200);
    return true;
  });
  const auto start = Clock::now();
  const Child sparse = Run({options.vellisk, "check", scratch / "sparse.d88"});
  // The same piece on every disk: a check that finds it 200 times.
  std::printf("check of it: %.3f s, peak %ld KiB\n", Seconds(start), sparse.maxRssKiB);
  return 0;
}
