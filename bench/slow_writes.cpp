// Loaded into a program with LD_PRELOAD, makes every write to a regular file
// take as long as a medium of VELLISK_WRITE_BYTES_PER_SECOND would take: a
// USB stick for the benchmark's purposes. The medium writes one thing at a
// time: a write waits until the medium has finished what came before it and
// its own bytes, as a program that flushes what it writes waits on a real
// stick. Reads, and writes to pipes and terminals, go at full speed.
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

double Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double BytesPerSecond() {
  static const double rate = [] {
    const char* text = std::getenv("VELLISK_WRITE_BYTES_PER_SECOND");
    return text ? std::atof(text) : 0.0;
  }();
  return rate;
}

bool IsRegularFile(int fd) {
  struct stat status {};
  return fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// The medium takes `bytes` once it is done with what came before, and the
// caller waits for it.
void Medium(int fd, ssize_t bytes) {
  if (bytes <= 0 || BytesPerSecond() <= 0 || !IsRegularFile(fd)) return;
  static std::mutex lock;
  static double busyUntil = 0;
  double done = 0;
  {
    const std::lock_guard<std::mutex> hold(lock);
    busyUntil = std::max(busyUntil, Now()) + static_cast<double>(bytes) / BytesPerSecond();
    done = busyUntil;
  }
  for (double left = done - Now(); left > 0; left = done - Now()) {
    const timespec wait{
        static_cast<time_t>(left),
        static_cast<long>((left - static_cast<double>(static_cast<time_t>(left))) * 1e9)};
    nanosleep(&wait, nullptr);
  }
}

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buffer, size_t count) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t)>("write");
  const ssize_t done = next(fd, buffer, count);
  Medium(fd, done);
  return done;
}

ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
  const ssize_t done = next(fd, buffer, count, offset);
  Medium(fd, done);
  return done;
}

ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset) {
  static const auto next = Next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
  const ssize_t done = next(fd, buffer, count, offset);
  Medium(fd, done);
  return done;
}

ssize_t writev(int fd, const iovec* parts, int count) {
  static const auto next = Next<ssize_t (*)(int, const iovec*, int)>("writev");
  const ssize_t done = next(fd, parts, count);
  Medium(fd, done);
  return done;
}

ssize_t copy_file_range(int in, off64_t* inAt, int out, off64_t* outAt, size_t count,
                        unsigned int flags) {
  static const auto next =
      Next<ssize_t (*)(int, off64_t*, int, off64_t*, size_t, unsigned int)>("copy_file_range");
  const ssize_t done = next(in, inAt, out, outAt, count, flags);
  Medium(out, done);
  return done;
}

}  // extern "C"
