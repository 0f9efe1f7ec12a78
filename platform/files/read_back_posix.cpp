#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/files/read_back_native.h"

namespace vellisk::files::native {
namespace {

std::string SystemText(int error) {
  return std::generic_category().message(error);
}

TReadBackError Fault(TReadBackStep step, const std::string& call, int error) {
  return TReadBackError{step, 0, call + ": " + SystemText(error)};
}

int Open(const std::string& path, int flags) {
  return open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | flags);
}

// fsync on a read-only descriptor still writes back what any descriptor of
// the file left dirty; a page is dropped only once it is clean.
std::optional<TReadBackError> FlushAndDropCache(int fd) {
  if (fsync(fd) != 0) return Fault(TReadBackStep::Flush, "fsync", errno);
  const int advice = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  if (advice != 0) return Fault(TReadBackStep::DropCache, "posix_fadvise(DONTNEED)", advice);
  return std::nullopt;
}

}  // namespace

// Direct reads are flushed first as well: fsync is where the system reports
// a write-back of cached pages that failed.
TReadBackOpen OpenForReadBack(const std::string& path, TMedium medium) {
  TReadBackOpen opened;
  int fd = medium == TMedium::Blocks ? Open(path, O_DIRECT) : -1;
  opened.Unbuffered = fd >= 0;
  // A file system that refuses O_DIRECT (tmpfs before Linux 6.6, some FUSE
  // file systems) gets the way taken for files in folders instead.
  if (fd < 0 && (medium == TMedium::FileInFolder || errno == EINVAL)) fd = Open(path, 0);
  if (fd < 0) {
    opened.Failure = Fault(TReadBackStep::Open, "open", errno);
    return opened;
  }
  opened.File.reset(fd);
  opened.Failure = FlushAndDropCache(fd);
  return opened;
}

std::int64_t ReadAt(FileHandle file, void* buffer, std::size_t count, std::int64_t offset,
                    std::optional<TReadBackError>& failure) {
  ssize_t read = 0;
  do {
    read = pread(static_cast<int>(file), buffer, count, offset);
  } while (read < 0 && errno == EINTR);
  if (read < 0) {
    failure = Fault(TReadBackStep::Read, "pread", errno);
    failure->Offset = offset;
  }
  return read;
}

}  // namespace vellisk::files::native
