#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "platform/files/dos_time.h"
#include "platform/files/files.h"
#include "platform/files/native_io.h"
#include "platform/files/read_back.h"

namespace vellisk::files {
namespace {

int Fd(FileHandle file) {
  return static_cast<int>(file);
}

bool IsRegularFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// The folder part of a path, with its "/" ("./" when there is none).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Windows patterns know only "*" and "?"; fnmatch's other specials are literal.
std::string EscapeForFnmatch(const std::string& pattern) {
  std::string escaped;
  for (const char c : pattern) {
    if (c == '[' || c == ']' || c == '\\') escaped += '\\';
    escaped += c;
  }
  return escaped;
}

TSearchRec Entry(const std::string& folder, const std::string& name) {
  struct stat st {};
  TSearchRec rec{name, 0};
  if (stat((folder + name).c_str(), &st) == 0) {
    rec.Size = st.st_size;
    rec.IsFolder = S_ISDIR(st.st_mode);
  }
  return rec;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// O_NONBLOCK keeps a FIFO of a matching name from hanging the open.
FileHandle OpenRegularFile(const std::string& path, int access) {
  const int fd = open(path.c_str(), access | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return kInvalidFile;
  if (!IsRegularFile(fd)) {
    close(fd);
    return kInvalidFile;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

// POSIX has no share modes: other writers cannot be denied, only tolerated.
FileHandle FileOpen(const std::string& path) {
  return OpenRegularFile(path, O_RDONLY);
}

FileHandle FileCreate(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  return fd < 0 ? kInvalidFile : fd;
}

FileHandle FileOpenForUpdate(const std::string& path) {
  return OpenRegularFile(path, O_RDWR);
}

bool FileCutAt(FileHandle file, std::int64_t length) {
  return ftruncate(Fd(file), static_cast<off_t>(length)) == 0 && FileSeek(file, length);
}

// renameat2 refuses to replace in one step. Where the file system cannot do
// that, a second link does the same and fails on a taken name; only where
// neither exists (a FAT stick on an old kernel) is the name looked at first.
bool FileRenameNoReplace(const std::string& from, const std::string& to, bool& exists) {
  exists = false;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) {
    exists = errno == EEXIST;
    return false;
  }
  if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str()) == 0;
  if (errno != EPERM && errno != EOPNOTSUPP) {
    exists = errno == EEXIST;
    return false;
  }
  exists = AnythingAt(to);
  return !exists && rename(from.c_str(), to.c_str()) == 0;
}

bool FileSeek(FileHandle file, std::int64_t offset) {
  return lseek(Fd(file), static_cast<off_t>(offset), SEEK_SET) == offset;
}

void FileClose(FileHandle file) {
  close(Fd(file));
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
  const auto nanoseconds = [](const timespec& t) {
    return std::int64_t{t.tv_sec} * 1000000000 + t.tv_nsec;
  };
  return FileStamp{st.st_size, nanoseconds(st.st_mtim), nanoseconds(st.st_ctim)};
}

PathKind KindOfPath(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return PathKind::Missing;
  return S_ISDIR(st.st_mode)   ? PathKind::Folder
         : S_ISREG(st.st_mode) ? PathKind::File
         : S_ISBLK(st.st_mode) ? PathKind::Device
                               : PathKind::Other;
}

bool MakeFolder(const std::string& path) {
  return mkdir(path.c_str(), 0777) == 0;
}

bool FileDelete(const std::string& path) {
  return unlink(path.c_str()) == 0;
}

bool AnythingAt(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

std::int32_t FileAge(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  struct tm local {};
  if (!localtime_r(&st.st_mtime, &local)) return -1;
  const DosDateTime t{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                      local.tm_hour,        local.tm_min,     local.tm_sec};
  return PackDosTime(t).value_or(-1);
}

int FileSetDate(FileHandle file, std::int32_t age) {
  const auto t = UnpackDosTime(age);
  if (!t) return EINVAL;
  struct tm local {};
  local.tm_year = t->Year - 1900;
  local.tm_mon = t->Month - 1;
  local.tm_mday = t->Day;
  local.tm_hour = t->Hour;
  local.tm_min = t->Minute;
  local.tm_sec = t->Second;
  local.tm_isdst = -1;
  const time_t when = mktime(&local);
  if (when == -1) return EINVAL;
  const struct timespec times[2] = {{0, UTIME_OMIT}, {when, 0}};
  return futimens(Fd(file), times) == 0 ? 0 : errno;
}

std::optional<TSearchRec> FindFirst(const std::string& pattern) {
  const std::string folder = FolderOf(pattern);
  const std::string namePattern = pattern.substr(pattern.rfind('/') + 1);
  // A name that exists as written is its own first match, as on Windows, where
  // names cannot hold wildcards.
  struct stat st {};
  if (!namePattern.empty() && lstat(pattern.c_str(), &st) == 0) return Entry(folder, namePattern);
  const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.c_str()));
  if (!dir) return std::nullopt;
  const std::string escaped = EscapeForFnmatch(namePattern);
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (fnmatch(escaped.c_str(), name.c_str(), 0) == 0) return Entry(folder, name);
  }
  return std::nullopt;
}

std::vector<TSearchRec> ListFolder(const std::string& folder) {
  std::vector<TSearchRec> entries;
  const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return entries;
  while (const dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") entries.push_back(Entry(folder, name));
  }
  return entries;
}

std::string LastErrorText() {
  return std::strerror(errno);
}

bool SamePath(const std::string& a, const std::string& b) {
  struct stat folderA {};
  struct stat folderB {};
  if (a.substr(a.rfind('/') + 1) != b.substr(b.rfind('/') + 1)) return false;
  return stat(FolderOf(a).c_str(), &folderA) == 0 && stat(FolderOf(b).c_str(), &folderB) == 0 &&
         folderA.st_dev == folderB.st_dev && folderA.st_ino == folderB.st_ino;
}

bool SameFile(FileHandle a, FileHandle b) {
  struct stat fileA {};
  struct stat fileB {};
  return fstat(Fd(a), &fileA) == 0 && fstat(Fd(b), &fileB) == 0 && fileA.st_dev == fileB.st_dev &&
         fileA.st_ino == fileB.st_ino;
}

bool FileExtend(FileHandle file, std::int64_t count) {
  const off_t at = lseek(Fd(file), 0, SEEK_CUR);
  if (at < 0) return false;
  const off_t end = at + static_cast<off_t>(count);
  return ftruncate(Fd(file), end) == 0 && lseek(Fd(file), end, SEEK_SET) == end;
}

std::int64_t DiskFree(const std::string& path) {
  struct statvfs fs {};
  if (statvfs(FolderOf(path).c_str(), &fs) != 0) return -1;
  return static_cast<std::int64_t>(fs.f_bavail) * static_cast<std::int64_t>(fs.f_frsize);
}

namespace native {

std::int32_t Read(FileHandle file, void* buffer, std::int32_t count) {
  auto* bytes = static_cast<char*>(buffer);
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t n = read(Fd(file), bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // What was read before the failure is given; the next call meets it again.
    if (n < 0) return done > 0 ? done : -1;
    if (n == 0) break;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}

std::int32_t Write(FileHandle file, const void* buffer, std::int32_t count) {
  const auto* bytes = static_cast<const char*>(buffer);
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t n = write(Fd(file), bytes + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return done > 0 ? done : -1;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}

// copy_file_range moves the data inside the kernel, without the trip through
// the buffer. It may decline any pair of files (another file system, a
// kernel without it) or report a false end (files of /proc report size 0), so
// anything short of `count` is left to Read, which tells the end from a failure.
std::int32_t Copy(FileHandle from, FileHandle to, std::int32_t count) {
  std::int32_t done = 0;
  while (done < count) {
    const ssize_t n = copy_file_range(Fd(from), nullptr, Fd(to), nullptr,
                                      static_cast<std::size_t>(count - done), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::int32_t>(n);
  }
  return done;
}

bool Flush(FileHandle file) {
  return fsync(Fd(file)) == 0;
}

}  // namespace native
}  // namespace vellisk::files
