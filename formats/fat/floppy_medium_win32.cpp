// Floppy image files on Windows. Drives are reached through their folders
// (A:\), by the file layer: no raw device is opened here.
#include <windows.h>

#include <algorithm>

#include "formats/fat/boot_sector.h"
#include "formats/fat/floppy_medium.h"
#include "formats/fat/floppy_medium_checks.h"
#include "platform/files/unique_file.h"
#include "platform/files/utf16_win32.h"
#include "platform/files/wide_path_win32.h"

namespace vellisk::fat {
namespace {

using files::UniqueFile;

// Undoes the cast that OpenFile makes to store the handle.
HANDLE Handle(const UniqueFile& file) {
  return reinterpret_cast<HANDLE>(file.get());
}

// The text is made from the thread's last error, so a code saved earlier is put back first.
std::string SystemText(DWORD error) {
  SetLastError(error);
  return files::LastErrorText();
}

// Transfers name their offset in each call, so none relies on a file position left by another. The
// range is checked against the size from opening before the first system call.
class FileDevice final : public SectorDevice {
 public:
  FileDevice(UniqueFile file, std::uint64_t size) : FFile(std::move(file)), FSize(size) {}

  std::uint64_t Size() const override { return FSize; }

  void ReadAt(std::uint64_t offset, std::span<std::uint8_t> bytes) override {
    Require(offset, bytes.size());
    while (!bytes.empty()) {
      OVERLAPPED at = At(offset);
      DWORD done = 0;
      // A read of zero bytes counts as a failure even when the call succeeds, since the loop would
      // otherwise make no progress. Where no error code comes with it, the end of the file is
      // reported.
      if (!ReadFile(Handle(FFile), bytes.data(), Chunk(bytes.size()), &done, &at) || done == 0)
        Fail(FatFault::ReadingFailed,
             done == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_HANDLE_EOF : GetLastError());
      bytes = bytes.subspan(done);
      offset += done;
    }
  }

  void WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
    Require(offset, bytes.size());
    while (!bytes.empty()) {
      OVERLAPPED at = At(offset);
      DWORD done = 0;
      // A full disk may first show as a short write that reports success.
      if (!WriteFile(Handle(FFile), bytes.data(), Chunk(bytes.size()), &done, &at) || done == 0)
        Fail(FatFault::WritingFailed,
             done == 0 && GetLastError() == ERROR_SUCCESS ? ERROR_DISK_FULL : GetLastError());
      // After a short write only the remainder goes out: 512 asked and 100 written leaves 412 at
      // offset + 100.
      bytes = bytes.subspan(done);
      offset += done;
    }
  }

  // Sends what Windows still caches to the disk; the handle needs write access for this.
  void Flush() override {
    if (!FlushFileBuffers(Handle(FFile))) Fail(FatFault::FlushingFailed, GetLastError());
  }

 private:
  // The 64-bit offset is split into halves: 0x100000200 becomes Offset 0x200 and OffsetHigh 1.
  static OVERLAPPED At(std::uint64_t offset) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
  }
  // The system calls count in a DWORD, so a large span goes in pieces of at most 1 MiB, and the
  // cast cannot lose bits. 2,500,000 bytes take two pieces of 1,048,576 and one of 402,848 when
  // each is transferred whole.
  static DWORD Chunk(std::size_t size) {
    return static_cast<DWORD>(std::min<std::size_t>(size, 1 << 20));
  }
  void Require(std::uint64_t offset, std::size_t count) const {
    RequireWithin(FSize, offset, count);
  }
  [[noreturn]] static void Fail(FatFault fault, DWORD error) {
    FailMedium(fault, SystemText(error));
  }

  UniqueFile FFile;
  std::uint64_t FSize;
};

MediumProblem ProblemOfOpen(DWORD error) {
  switch (error) {
    case ERROR_NOT_READY:
      return MediumProblem::NotReady;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return MediumProblem::Missing;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return MediumProblem::AlreadyExists;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return MediumProblem::InUse;
    // Opening a read-only file for writing gives ERROR_ACCESS_DENIED, hence its place beside the
    // write-protected disk.
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
      return MediumProblem::ReadOnly;
    default:
      return MediumProblem::Failed;
  }
}

// To be called straight after the failed call, before another one replaces the last error. The
// code is read once, so problem and text agree.
OpenedMedium FailureOfOpen() {
  const DWORD error = GetLastError();
  return MediumFailure(ProblemOfOpen(error), {.detail = SystemText(error)});
}

UniqueFile OpenFile(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  const HANDLE file = CreateFileW(files::WidePath(path).c_str(), access, share, nullptr,
                                  disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CreateFileW fails with INVALID_HANDLE_VALUE, not null; mapping it to kInvalidFile lets callers
  // test `!file`.
  return UniqueFile(file == INVALID_HANDLE_VALUE ? files::kInvalidFile
                                                 : reinterpret_cast<files::FileHandle>(file));
}

}  // namespace

// Opens `path`, an image file; `forWriting` opens it for this program alone.
OpenedMedium OpenMedium(const std::string& path, bool forWriting) {
  const DWORD attributes = GetFileAttributesW(files::WidePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return FailureOfOpen();
  // Caught before the open, because CreateFileW without backup semantics refuses a directory with
  // access denied, which would be told as ReadOnly.
  if (attributes & FILE_ATTRIBUTE_DIRECTORY)
    return MediumFailure(MediumProblem::OtherKind, {FatFault::NotAnImageFile});
  // Share mode 0 fails while another handle to the file is open, and bars new ones until this one
  // closes. A reader lets other readers in, but no writer.
  UniqueFile file = forWriting ? OpenFile(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING)
                               : OpenFile(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  if (!file) return FailureOfOpen();
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(Handle(file), &size)) return FailureOfOpen();
  if (size.QuadPart == 0) return MediumFailure(MediumProblem::NotReady, {FatFault::NoDiskOrEmpty});
  if (forWriting && static_cast<std::uint64_t>(size.QuadPart) > kMaxImageBytes)
    return MediumFailure(MediumProblem::NotAFloppy, {FatFault::LargerThanAnyFloppy});
  OpenedMedium opened;
  opened.device =
      std::make_unique<FileDevice>(std::move(file), static_cast<std::uint64_t>(size.QuadPart));
  return opened;
}

bool IsBlockDevice(const std::string&) {
  return false;
}

OpenedMedium CreateImageFile(const std::string& path, std::uint64_t bytes) {
  // CREATE_NEW fails where the file exists, which ProblemOfOpen turns into AlreadyExists.
  UniqueFile file = OpenFile(path, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  if (!file) return FailureOfOpen();
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(bytes);
  // SetEndOfFile cuts or extends the file at the current position, so the position is moved to the
  // wanted length first.
  if (!SetFilePointerEx(Handle(file), end, nullptr, FILE_BEGIN) || !SetEndOfFile(Handle(file))) {
    // Saved before the clean-up below, whose calls may replace the last error.
    const DWORD error = GetLastError();
    // Closed first: the handle shares nothing, so DeleteFileW would fail while it is open.
    file.reset();
    DeleteFileW(files::WidePath(path).c_str());  // created just now, and of no use
    return MediumFailure(MediumProblem::Failed, {.detail = SystemText(error)});
  }
  OpenedMedium opened;
  opened.device = std::make_unique<FileDevice>(std::move(file), bytes);
  return opened;
}

}  // namespace vellisk::fat
