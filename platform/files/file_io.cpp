/*
 * Routes the plain file functions through one shared FileIo that forwards to the native layer, and
 * builds the move on top of that interface.
 */
#include "platform/files/file_io.h"

#include "platform/files/native_io.h"

namespace vellisk::files {
namespace {

class SystemFileIo : public FileIo {
 public:
  std::int32_t Read(FileHandle file, void* buffer, std::int32_t count) override {
    return native::Read(file, buffer, count);
  }
  std::int32_t Write(FileHandle file, const void* buffer, std::int32_t count) override {
    return native::Write(file, buffer, count);
  }
  std::int32_t Copy(FileHandle from, FileHandle to, std::int32_t count) override {
    return native::Copy(from, to, count);
  }
  bool Flush(FileHandle file) override { return native::Flush(file); }
};

}  // namespace

FileIo& SystemIo() {
  // Built on the first call and shared from then on; it holds no state.
  static SystemFileIo io;
  return io;
}

TMoveResult FileMove(FileIo& io, FileHandle from, FileHandle to, void* buffer, std::int32_t count) {
  const std::int32_t copied = io.Copy(from, to, count);
  if (copied == count) return {count, true};
  // The copy has moved both positions on, so the buffer takes only the rest: with 60 of 100 bytes
  // copied, 40 are asked for, and 25 read make a total of 85.
  const std::int32_t read = io.Read(from, buffer, count - copied);
  // A failed read gives -1 even when the copy had moved some bytes.
  if (read < 0) return {-1, false};
  // Reading 0 bytes is the end of the file, with nothing to write; a short write counts as not
  // written.
  const bool written = read == 0 || io.Write(to, buffer, read) == read;
  return {copied + read, written};
}

std::int32_t FileRead(FileHandle file, void* buffer, std::int32_t count) {
  return SystemIo().Read(file, buffer, count);
}

std::int32_t FileWrite(FileHandle file, const void* buffer, std::int32_t count) {
  return SystemIo().Write(file, buffer, count);
}

TMoveResult FileMove(FileHandle from, FileHandle to, void* buffer, std::int32_t count) {
  return FileMove(SystemIo(), from, to, buffer, count);
}

bool FileFlush(FileHandle file) {
  return SystemIo().Flush(file);
}

}  // namespace vellisk::files
