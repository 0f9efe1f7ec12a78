#pragma once
// The runtime's file routines that the transfer procedures call. One portable
// surface; files_posix.cpp and the _win32 files supply the operating system's
// side. Paths are file-name bytes: UTF-8, except in the Windows program's window,
// where they are in the ANSI code page.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vellisk::files {

// A Win32 HANDLE or a POSIX descriptor; negative means no file.
using FileHandle = std::intptr_t;
constexpr FileHandle kInvalidFile = -1;

// Opens an existing regular file for reading; other programs may still read it
// but not write it while it stays open. Folders are refused.
FileHandle FileOpen(const std::string& path);
// Creates a new file for reading and writing, unshared. Fails when anything of
// that name exists, so nothing is ever truncated.
FileHandle FileCreate(const std::string& path);
// Opens an existing regular file for reading and writing, unshared on
// Windows, positioned at its start; folders are refused.
FileHandle FileOpenForUpdate(const std::string& path);
// Ends an open file after its first `length` bytes and puts the position
// there; false when that fails.
bool FileCutAt(FileHandle file, std::int64_t length);
// Gives a file another name in the same file system, never over anything
// that already has that name; false when that fails (then `exists` says
// whether the name was taken).
bool FileRenameNoReplace(const std::string& from, const std::string& to, bool& exists);
// Bytes moved: `count` while data lasts, fewer at the end, 0 at the end, -1 on
// failure. A write may come back short (a full disk).
std::int32_t FileRead(FileHandle file, void* buffer, std::int32_t count);
std::int32_t FileWrite(FileHandle file, const void* buffer, std::int32_t count);
// Moves up to `count` bytes from `from` to `to`, each at its current
// position: a FileRead into `buffer` (room for `count` bytes) and a FileWrite
// of what was read. Where the system can copy between the two files by itself
// it does so first, and the reads and writes take only what it left.
struct TMoveResult {
  std::int32_t read = 0;  // as FileRead returns it
  bool written = true;    // false when not every byte read reached `to`
};
TMoveResult FileMove(FileHandle from, FileHandle to, void* buffer, std::int32_t count);
// Pushes written data to the disk; false when that fails.
bool FileFlush(FileHandle file);
// Moves the position of the next read or write to `offset` bytes from the
// start; false when that fails.
bool FileSeek(FileHandle file, std::int64_t offset);
// At the end of a file being written: `count` zero bytes in one step, where
// the next write will follow. The file system may keep them as a hole
// (Linux: a sparse file) instead of writing them. False when that fails.
bool FileExtend(FileHandle file, std::int64_t count);
void FileClose(FileHandle file);

// True only for an existing file; false for a missing path and for a folder.
bool FileExists(const std::string& path);
// What a path names, for the callers that treat a folder and a file
// differently. `device` is a block device (POSIX only), `other` anything
// else: a character device, a pipe, a socket.
enum class PathKind { Missing, Folder, File, Device, Other };
PathKind KindOfPath(const std::string& path);
// Whether anything is at the path, a dangling link included.
bool AnythingAt(const std::string& path);
// Makes one folder, whose parent must exist; false when that fails.
bool MakeFolder(const std::string& path);
// Removes a file; false when that fails.
bool FileDelete(const std::string& path);
// Last-modification time in local time, packed as an MS-DOS date and time, or -1.
std::int32_t FileAge(const std::string& path);
// Sets an open file's last-modification time from a packed local time;
// 0 on success, otherwise an error code of the system.
int FileSetDate(FileHandle file, std::int32_t age);

// What changes when a file's content is written: its size and the time of its
// last write, to the system's finest step (nanoseconds, or 100 ns on Windows),
// and on POSIX the time of its last change, which a program that writes and
// then puts the old modification time back cannot set (0 on Windows, where a
// file being read is shut to writers anyway).
struct FileStamp {
  std::int64_t size = 0;
  std::int64_t written = 0;
  std::int64_t changed = 0;
  bool operator==(const FileStamp&) const = default;
};
// Nothing when the path is no file or cannot be queried.
std::optional<FileStamp> StampOf(const std::string& path);

struct TSearchRec {
  std::string Name;  // bare name of the entry
  std::int64_t Size = 0;
  bool IsFolder = false;
};
// The first entry that matches a pattern whose last part may hold the
// wildcards "*" and "?" (files and folders alike). The search is closed before
// this returns, so there is nothing to close afterwards.
std::optional<TSearchRec> FindFirst(const std::string& pattern);

// Every entry of a folder (given with its trailing separator), files and
// folders alike, in the order the system lists them; "." and ".." left out.
// Empty when the folder cannot be read.
std::vector<TSearchRec> ListFolder(const std::string& folder);

// The system's text for the error of the last failed call in this thread.
std::string LastErrorText();

// Whether two paths name the same entry: the same name in the same folder,
// however the folder is spelled (Windows: letter case aside). Only the
// folders need to exist.
bool SamePath(const std::string& a, const std::string& b);
// Whether two open files are one and the same.
bool SameFile(FileHandle a, FileHandle b);

// Free bytes on the drive that holds `path` (Windows: its drive letter; POSIX:
// the file system of its folder), or -1 when the drive cannot be queried.
std::int64_t DiskFree(const std::string& path);

}  // namespace vellisk::files
