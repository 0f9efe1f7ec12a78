/*
 * Runs the flaky file system as a child process for the life of one object and steers it through
 * its control file. The constructor first asks whether FUSE can be used; if not, it keeps the
 * reason and starts nothing, and the destructor then has nothing to undo. Otherwise it forks the
 * daemon and returns only once the folder is a FUSE mount, so that later commands reach the daemon
 * and not the bare folder. The destructor unmounts first, which lets the daemon end by itself, and
 * kills it only if it does not.
 */
#include "tests/flaky_disk/flaky_disk.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace vellisk::test {
namespace {

constexpr long kFuseMagic = 0x65735546;
constexpr auto kPatience = std::chrono::seconds(10);

std::string WhyFuseIsUnusable() {
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "FUSE cannot be used here: no usable /dev/fuse";
  if (geteuid() != 0) return "FUSE cannot be used here: mounting needs root";
  return {};
}

bool IsFuseMount(const std::string& folder) {
  struct statfs fs {};
  return statfs(folder.c_str(), &fs) == 0 && fs.f_type == kFuseMagic;
}

// True once the process has ended (and been reaped).
bool WaitForExit(pid_t pid, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace

FlakyDisk::FlakyDisk(Options options) : FSkipped(WhyFuseIsUnusable()) {
  if (FSkipped.empty()) Mount(options);
}

// The daemon runs in the foreground so that this process owns it; it is told
// to end with this process too, so that a crashed test leaves no mount behind.
void FlakyDisk::Mount(Options options) {
  // With -s the daemon keeps to one thread, as its files and fault are held without locks.
  std::vector<std::string> words{VELLISK_FLAKY_DISK_EXE, "-f", "-s", "-o", "fsname=vellisk-flaky"};
  if (options.RefuseDirect) words.push_back("--refuse-direct");
  if (options.Uncached) words.push_back("--uncached");
  words.push_back(FFolder.Path());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  FDaemon = fork();
  if (FDaemon == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // If the parent died before prctl took effect, no signal would come; a changed parent id shows
    // that.
    if (getppid() != parent) _exit(1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  while (!IsFuseMount(FFolder.Path())) {
    const bool ended = waitpid(FDaemon, nullptr, WNOHANG) == FDaemon;
    if (ended || std::chrono::steady_clock::now() > deadline) {
      if (!ended) {
        kill(FDaemon, SIGKILL);
        waitpid(FDaemon, nullptr, 0);
      }
      // A constructor that throws gets no destructor call, so the child must be reaped before this
      // point.
      FDaemon = -1;
      throw std::runtime_error("the flaky disk did not mount on " + FFolder.Path());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  FMounted = true;
}

FlakyDisk::~FlakyDisk() {
  if (FDaemon <= 0) return;
  // A file still open makes the plain unmount fail; the lazy one detaches the folder anyway.
  if (FMounted && umount2(FFolder.Path().c_str(), 0) != 0)
    umount2(FFolder.Path().c_str(), MNT_DETACH);
  if (WaitForExit(FDaemon, kPatience)) return;
  kill(FDaemon, SIGKILL);
  waitpid(FDaemon, nullptr, 0);
}

void FlakyDisk::Control(const std::string& command) const {
  std::ofstream control(*this / ".flaky-control");
  control << command << '\n';
  // Sends the command now, so that a refusal by the daemon shows in the stream's state; the
  // stream's destructor would swallow it.
  control.flush();
  if (!control) throw std::runtime_error("the flaky disk refused: " + command);
}

void FlakyDisk::FlipBit(std::string_view name, std::int64_t offset) {
  Control("flip " + std::string(name) + " " + std::to_string(offset));
}

void FlakyDisk::FailRead(std::string_view name, std::int64_t offset) {
  Control("eio " + std::string(name) + " " + std::to_string(offset));
}

void FlakyDisk::Heal() {
  Control("clear");
}

long FlakyDisk::MediumReads() const {
  std::ifstream control(*this / ".flaky-control");
  std::string word;
  long reads = -1;
  control >> word >> reads;
  if (word != "reads") throw std::runtime_error("the flaky disk gave no read count");
  return reads;
}

}  // namespace vellisk::test
