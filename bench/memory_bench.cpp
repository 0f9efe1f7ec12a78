// Peak memory of a split and a restore, for files of two sizes: each runs in a
// child process whose peak resident set (ru_maxrss) the parent reads. With one
// block buffer it should not grow with the file.
//
// usage: vellisk_memory_bench [SCRATCH_FOLDER] [SMALL_MiB LARGE_MiB]
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/piece_transfer.h"

namespace {

namespace fs = std::filesystem;

// Yes to every disk, No to every other question.
class BatchPort : public vellisk::TransferPort {
 public:
  vellisk::TModalResult MessageDlg(const vellisk::TDialog& dialog) override {
    const bool disk =
        dialog.prompt == vellisk::prFirstDisk || dialog.prompt == vellisk::prInsertDisk;
    return disk ? vellisk::mrYes : vellisk::mrNo;
  }
  void ProcessMessages() override {}
};

struct Inputs {
  std::string source, drive, target;
};

// A file of `size` bytes with data in every block (a sparse file would read
// back as zeros just as well, but its pages are never touched).
void MakeSource(const fs::path& path, std::int64_t size) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::string block(1 << 20, '\0');
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  for (std::int64_t done = 0; done < size; done += static_cast<std::int64_t>(block.size())) {
    if (write(fd, block.data(), block.size()) < 0) break;
  }
  close(fd);
}

// In the child: split, then restore; exit 0 only if both finished.
int SplitAndRestore(const fs::path& scratch, std::int64_t size) {
  Inputs inputs;
  inputs.source = (scratch / "source.bin").string();
  inputs.drive = (scratch / "drive").string() + "/";
  inputs.target = (scratch / "out").string();
  MakeSource(inputs.source, size);
  BatchPort port;
  const vellisk::DriveRoots drives{.output = [&] { return inputs.drive; },
                                   .input = [&] { return inputs.drive; }};
  const bool split =
      vellisk::PieceTransfer(port, drives).Split(inputs.source, 0).outcome == vellisk::ocFinished;
  const bool restore =
      vellisk::PieceTransfer(port, drives).Restore(inputs.target).outcome == vellisk::ocFinished;
  return split && restore ? 0 : 1;
}

struct Measure {
  long maxRssKiB = 0;
  double seconds = 0;
  bool ok = false;
};

Measure Run(const fs::path& scratch, std::int64_t size) {
  fs::remove_all(scratch);
  fs::create_directories(scratch / "drive");
  fs::create_directories(scratch / "out");
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) _exit(SplitAndRestore(scratch, size));
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  fs::remove_all(scratch);
  return {usage.ru_maxrss, took.count(), WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path scratch =
      argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "vellisk-bench";
  const std::int64_t small = argc > 3 ? std::stoll(argv[2]) : 16;
  const std::int64_t large = argc > 3 ? std::stoll(argv[3]) : 1536;
  std::printf("%10s %14s %10s %s\n", "file MiB", "peak RSS KiB", "seconds", "result");
  bool allOk = true;
  for (const std::int64_t mib : {small, large}) {
    const Measure m = Run(scratch / std::to_string(mib), mib << 20);
    std::printf("%10lld %14ld %10.1f %s\n", static_cast<long long>(mib), m.maxRssKiB, m.seconds,
                m.ok ? "finished" : "FAILED");
    allOk = allOk && m.ok;
  }
  return allOk ? 0 : 1;
}
