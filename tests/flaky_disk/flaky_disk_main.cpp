// A disk whose cache stays good while its medium turns bad on demand: a FUSE
// file system of one folder that keeps the kernel's page cache across opens
// (keep_cache, no direct_io) and answers the kernel's reads from a Medium
// with an armable fault. The fault is armed by writing to ".flaky-control"
// in the mounted folder (see Medium::Command).
//   vellisk_flaky_disk [--refuse-direct] [--uncached] MOUNTPOINT [FUSE options]
// --refuse-direct makes opens with O_DIRECT fail with EINVAL, as file systems
// without direct I/O do. --uncached keeps no cache at all (direct_io): every
// read reaches the medium, for readers that cannot get past a cache.
#define FUSE_USE_VERSION 31
#include <fuse3/fuse.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "tests/flaky_disk/flaky_medium.h"

namespace vellisk::test::flaky {
namespace {

constexpr const char* kControlName = ".flaky-control";
constexpr unsigned long kBlockBytes = 4096;
constexpr fsblkcnt_t kDiskBlocks = 64 * 1024;

struct Disk {
  Medium Store;
  bool RefuseDirect = false;
  bool Uncached = false;
};

Disk& TheDisk() {
  return *static_cast<Disk*>(fuse_get_context()->private_data);
}

// Names of files in the one folder; anything deeper names nothing.
std::string NameOf(const char* path) {
  return path[0] == '/' ? std::string(path + 1) : std::string(path);
}

bool IsControl(const char* path) {
  return NameOf(path) == kControlName;
}

void KeepCacheOrNone(fuse_file_info* info) {
  if (TheDisk().Uncached) {
    info->direct_io = 1;
  } else {
    info->keep_cache = 1;
  }
}

timespec Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

void* Init(fuse_conn_info* connection, fuse_config*) {
  // Only the reads that the kernel cannot answer from its cache reach the
  // medium; nothing but fadvise or direct I/O may throw the cache away.
  connection->want &= ~(FUSE_CAP_AUTO_INVAL_DATA | FUSE_CAP_WRITEBACK_CACHE);
  return fuse_get_context()->private_data;
}

int GetAttr(const char* path, struct stat* st, fuse_file_info*) {
  *st = {};
  st->st_uid = getuid();
  st->st_gid = getgid();
  if (std::strcmp(path, "/") == 0) {
    st->st_mode = S_IFDIR | 0755;
    st->st_nlink = 2;
    return 0;
  }
  st->st_nlink = 1;
  if (IsControl(path)) {
    st->st_mode = S_IFREG | 0666;
    return 0;
  }
  const StoredFile* file = TheDisk().Store.Find(NameOf(path));
  if (!file) return -ENOENT;
  st->st_mode = S_IFREG | file->Mode;
  st->st_size = static_cast<off_t>(file->Data.size());
  st->st_mtim = file->Modified;
  st->st_blocks = (st->st_size + 511) / 512;
  return 0;
}

int ReadDir(const char*, void* buffer, fuse_fill_dir_t fill, off_t, fuse_file_info*,
            fuse_readdir_flags) {
  fill(buffer, ".", nullptr, 0, FUSE_FILL_DIR_PLUS);
  fill(buffer, "..", nullptr, 0, FUSE_FILL_DIR_PLUS);
  for (const auto& [name, file] : TheDisk().Store.Files())
    fill(buffer, name.c_str(), nullptr, 0, FUSE_FILL_DIR_PLUS);
  return 0;
}

int Create(const char* path, mode_t mode, fuse_file_info* info) {
  auto& files = TheDisk().Store.Files();
  const std::string name = NameOf(path);
  if (IsControl(path) || name.find('/') != std::string::npos) return -EACCES;
  if (files.count(name)) return -EEXIST;
  files[name] = StoredFile{{}, static_cast<mode_t>(mode & 07777), Now()};
  KeepCacheOrNone(info);
  return 0;
}

int Open(const char* path, fuse_file_info* info) {
  if (IsControl(path)) {
    info->direct_io = 1;
    return 0;
  }
  if (!TheDisk().Store.Find(NameOf(path))) return -ENOENT;
  if (TheDisk().RefuseDirect && (info->flags & O_DIRECT)) return -EINVAL;
  KeepCacheOrNone(info);
  return 0;
}

int Read(const char* path, char* buffer, std::size_t size, off_t offset, fuse_file_info*) {
  if (!IsControl(path)) return TheDisk().Store.Read(NameOf(path), buffer, size, offset);
  const std::string status = TheDisk().Store.Status();
  if (offset >= static_cast<off_t>(status.size())) return 0;
  const std::size_t count = std::min(size, status.size() - static_cast<std::size_t>(offset));
  std::memcpy(buffer, status.data() + offset, count);
  return static_cast<int>(count);
}

int RunCommands(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && !TheDisk().Store.Command(line)) return -EINVAL;
  }
  return 0;
}

int Write(const char* path, const char* bytes, std::size_t size, off_t offset, fuse_file_info*) {
  if (IsControl(path)) {
    const int result = RunCommands(std::string(bytes, size));
    return result < 0 ? result : static_cast<int>(size);
  }
  StoredFile* file = TheDisk().Store.Find(NameOf(path));
  if (!file) return -ENOENT;
  const std::size_t end = static_cast<std::size_t>(offset) + size;
  if (file->Data.size() < end) file->Data.resize(end);
  std::memcpy(file->Data.data() + offset, bytes, size);
  file->Modified = Now();
  return static_cast<int>(size);
}

int Truncate(const char* path, off_t size, fuse_file_info*) {
  if (IsControl(path)) return 0;
  StoredFile* file = TheDisk().Store.Find(NameOf(path));
  if (!file) return -ENOENT;
  file->Data.resize(static_cast<std::size_t>(size));
  file->Modified = Now();
  return 0;
}

int Unlink(const char* path) {
  return TheDisk().Store.Files().erase(NameOf(path)) ? 0 : -ENOENT;
}

int Rename(const char* from, const char* to, unsigned int flags) {
  auto& files = TheDisk().Store.Files();
  const auto found = files.find(NameOf(from));
  if (found == files.end()) return -ENOENT;
  if ((flags & RENAME_NOREPLACE) && files.count(NameOf(to))) return -EEXIST;
  StoredFile moved = std::move(found->second);
  files.erase(found);
  files[NameOf(to)] = std::move(moved);
  return 0;
}

int SetTimes(const char* path, const timespec times[2], fuse_file_info*) {
  StoredFile* file = TheDisk().Store.Find(NameOf(path));
  if (!file) return IsControl(path) ? 0 : -ENOENT;
  if (times[1].tv_nsec == UTIME_NOW)
    file->Modified = Now();
  else if (times[1].tv_nsec != UTIME_OMIT)
    file->Modified = times[1];
  return 0;
}

int ChangeMode(const char* path, mode_t mode, fuse_file_info*) {
  StoredFile* file = TheDisk().Store.Find(NameOf(path));
  if (file) file->Mode = mode & 07777;
  return 0;
}

int ChangeOwner(const char*, uid_t, gid_t, fuse_file_info*) {
  return 0;
}

int StatFs(const char*, struct statvfs* fs) {
  std::size_t used = 0;
  for (const auto& [name, file] : TheDisk().Store.Files())
    used += (file.Data.size() + kBlockBytes - 1) / kBlockBytes;
  *fs = {};
  fs->f_bsize = fs->f_frsize = kBlockBytes;
  fs->f_blocks = kDiskBlocks;
  fs->f_bfree = fs->f_bavail = used < kDiskBlocks ? kDiskBlocks - used : 0;
  fs->f_namemax = 255;
  return 0;
}

int Sync(const char*, int, fuse_file_info*) {
  return 0;
}

fuse_operations Operations() {
  fuse_operations ops{};
  ops.init = Init;
  ops.getattr = GetAttr;
  ops.readdir = ReadDir;
  ops.create = Create;
  ops.open = Open;
  ops.read = Read;
  ops.write = Write;
  ops.truncate = Truncate;
  ops.unlink = Unlink;
  ops.rename = Rename;
  ops.utimens = SetTimes;
  ops.chmod = ChangeMode;
  ops.chown = ChangeOwner;
  ops.statfs = StatFs;
  ops.fsync = Sync;
  return ops;
}

}  // namespace
}  // namespace vellisk::test::flaky

int main(int argc, char** argv) {
  using namespace vellisk::test::flaky;
  Disk disk;
  std::vector<char*> args{argv[0]};
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--refuse-direct") == 0)
      disk.RefuseDirect = true;
    else if (std::strcmp(argv[i], "--uncached") == 0)
      disk.Uncached = true;
    else
      args.push_back(argv[i]);
  }
  const fuse_operations ops = Operations();
  return fuse_main(static_cast<int>(args.size()), args.data(), &ops, &disk);
}
