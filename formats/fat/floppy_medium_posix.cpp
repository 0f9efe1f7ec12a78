/*
 * Opens image files and block devices through POSIX and Linux calls and serves them as a
 * SectorDevice. OpenMedium narrows a path down by kind, open, lock, size, write protection and
 * upper limit, and hands the descriptor to a FileDevice only after the last test; until then a
 * UniqueFd owns it. From there on FileDevice checks each range against the size taken at opening
 * and throws on errors, whereas opening reports them in the returned OpenedMedium.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "formats/fat/boot_sector.h"
#include "formats/fat/floppy_medium.h"
#include "formats/fat/floppy_medium_checks.h"
#include "platform/unique_handle.h"

namespace vellisk::fat {
namespace {

struct FdCloser {
  void operator()(int fd) const { close(fd); }
};
// Descriptor 0 is a valid one, so the empty handle is -1. That is also what open returns on
// failure, which lets `!fd` test the result.
struct NullIsMinusOne {
  template <typename H>
  static constexpr H Null() {
    return -1;
  }
};
using UniqueFd = UniqueHandle<int, FdCloser, NullIsMinusOne>;

std::string SystemText(int error) {
  return std::strerror(error);
}

FatReason SystemReason(int error) {
  return {.detail = SystemText(error)};
}

class FileDevice final : public SectorDevice {
 public:
  FileDevice(UniqueFd fd, std::uint64_t size) : FFd(std::move(fd)), FSize(size) {}

  std::uint64_t Size() const override { return FSize; }

  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    Require(offset, bytes.size());
    // pread may deliver less than asked, so span and offset advance together: 512 wanted and 200
    // read leaves 312 at offset + 200.
    while (!bytes.empty()) {
      const ssize_t done = pread(FFd.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (done < 0 && errno == EINTR) continue;
      // Zero means the file ended inside the checked range, as when it shrank after opening. No
      // errno is set then, so EIO stands in.
      if (done <= 0) Fail(FatFault::ReadingFailed, done < 0 ? errno : EIO);
      bytes = bytes.subspan(static_cast<std::size_t>(done));
      offset += static_cast<std::uint64_t>(done);
    }
  }

  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    Require(offset, bytes.size());
    while (!bytes.empty()) {
      const ssize_t done =
          pwrite(FFd.get(), bytes.data(), bytes.size(), static_cast<off_t>(offset));
      if (done < 0 && errno == EINTR) continue;
      // Accepting a write of zero bytes would repeat the loop without progress; it sets no errno
      // and is told as a full disk.
      if (done <= 0) Fail(FatFault::WritingFailed, done < 0 ? errno : ENOSPC);
      bytes = bytes.subspan(static_cast<std::size_t>(done));
      offset += static_cast<std::uint64_t>(done);
    }
  }

  void Flush() override {
    // pwrite may leave data in the page cache, so a failing medium can show itself first here.
    if (fsync(FFd.get()) != 0) Fail(FatFault::FlushingFailed, errno);
  }

 private:
  void Require(std::uint64_t offset, std::size_t count) const {
    RequireWithin(FSize, offset, count);
  }
  [[noreturn]] static void Fail(FatFault fault, int error) { FailMedium(fault, SystemText(error)); }

  UniqueFd FFd;
  std::uint64_t FSize;
};

MediumProblem ProblemOfOpen(int error) {
  switch (error) {
    case ENOMEDIUM:
      return MediumProblem::NotReady;
    case ENOENT:
      return MediumProblem::Missing;
    case EEXIST:
      return MediumProblem::AlreadyExists;
    case EBUSY:
    case ETXTBSY:
      return MediumProblem::InUse;
    case EROFS:
    case EACCES:
    case EPERM:
      return MediumProblem::ReadOnly;
    default:
      return MediumProblem::Failed;
  }
}

// st_size tells nothing of a block device, so the driver is asked for the size in bytes. A failed
// query gives 0, which OpenMedium turns into NotReady.
std::uint64_t SizeOf(int fd, const struct stat& st) {
  if (!S_ISBLK(st.st_mode)) return static_cast<std::uint64_t>(st.st_size);
  std::uint64_t size = 0;
  return ioctl(fd, BLKGETSIZE64, &size) == 0 ? size : 0;
}

bool IsReadOnlyDevice(int fd) {
  int readOnly = 0;
  return ioctl(fd, BLKROGET, &readOnly) == 0 && readOnly != 0;
}

}  // namespace

// Opens `path` and checks what every use needs; `forWriting` adds the
// exclusive open and the lock.
OpenedMedium OpenMedium(const std::string& path, bool forWriting) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return MediumFailure(ProblemOfOpen(errno), SystemReason(errno));
  // Tested before the open, because opening a FIFO could block.
  if (!S_ISREG(st.st_mode) && !S_ISBLK(st.st_mode))
    return MediumFailure(MediumProblem::OtherKind, {FatFault::NeitherImageNorDevice});
  const bool block = S_ISBLK(st.st_mode);
  // O_EXCL on a block device fails while it is mounted or opened so by another.
  const int flags = (forWriting ? O_RDWR | (block ? O_EXCL : 0) : O_RDONLY) | O_CLOEXEC | O_NOCTTY;
  UniqueFd fd(open(path.c_str(), flags));
  if (!fd) return MediumFailure(ProblemOfOpen(errno), SystemReason(errno));
  // The path may lead elsewhere by now than at the stat. The flags were chosen by the first kind,
  // so another kind is refused; fstat also refreshes `st`, from which the size is taken.
  if (fstat(fd.get(), &st) != 0 || (S_ISBLK(st.st_mode) != block))
    return MediumFailure(MediumProblem::Failed, {FatFault::PathChanged});
  // flock binds only programs that lock too. LOCK_NB makes a lock held elsewhere fail at once
  // instead of waiting for it.
  if (forWriting && flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
    return MediumFailure(MediumProblem::InUse, {FatFault::LockedByAnother});
  // An empty drive is not ready whatever its write-protect flag says: a loop
  // device keeps the flag of its last attachment.
  const std::uint64_t size = SizeOf(fd.get(), st);
  if (size == 0) return MediumFailure(MediumProblem::NotReady, {FatFault::NoDiskOrEmpty});
  if (forWriting && block && IsReadOnlyDevice(fd.get()))
    return MediumFailure(MediumProblem::ReadOnly, {FatFault::WriteProtected});
  if ((forWriting || block) && size > kMaxImageBytes)
    return MediumFailure(MediumProblem::NotAFloppy, {FatFault::LargerThanAnyFloppy});
  OpenedMedium opened;
  opened.device = std::make_unique<FileDevice>(std::move(fd), size);
  opened.blockDevice = block;
  return opened;
}

// A symbolic link is followed, so a link to a drive counts as one; a path that stat cannot examine
// does not.
bool IsBlockDevice(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISBLK(st.st_mode);
}

OpenedMedium CreateImageFile(const std::string& path, std::uint64_t bytes) {
  // O_CREAT with O_EXCL makes the test for an existing file and the creation one step, so a file
  // that appears in between is not opened.
  UniqueFd fd(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666));
  if (!fd) return MediumFailure(ProblemOfOpen(errno), SystemReason(errno));
  if (ftruncate(fd.get(), static_cast<off_t>(bytes)) != 0) {
    // Saved first, since unlink may change errno.
    const int error = errno;
    unlink(path.c_str());  // created just now, and of no use
    return MediumFailure(MediumProblem::Failed, SystemReason(error));
  }
  OpenedMedium opened;
  opened.device = std::make_unique<FileDevice>(std::move(fd), bytes);
  return opened;
}

}  // namespace vellisk::fat
