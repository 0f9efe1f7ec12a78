#pragma once
// Reading a just-written file back from the medium rather than from the
// system's cache: a disk that took a write may still fail to give it back,
// and only a read that reaches the disk shows it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>

#include "platform/files/unique_file.h"

namespace vellisk::files {

// How the bytes reach the disk decides how to get past the cache.
enum class TMedium {
  // A file that a file system keeps in a folder: flushed, then its cached
  // pages dropped, so that the reads go to the disk.
  FileInFolder,
  // An image file or a device, read in whole aligned blocks with the system's
  // cache bypassed.
  Blocks,
};

enum class TReadBackStep { Open, Flush, DropCache, Read };

struct TReadBackError {
  TReadBackStep Step = TReadBackStep::Open;
  std::int64_t Offset = 0;  // where in the file a read failed
  std::string Reason;       // the call that failed and the system's text
};

constexpr std::int64_t kToTheEnd = -1;

// Reads one range of a file back from its medium. A reader gives what it
// has, then says why it stopped.
class MediumReader {
 public:
  MediumReader(const std::string& path, TMedium medium, std::int64_t offset = 0,
               std::int64_t length = kToTheEnd);

  // Up to `count` bytes: fewer only at the end of the range or of the file,
  // 0 at the end, -1 on failure (Failure says why).
  std::int64_t Read(void* buffer, std::size_t count);
  const std::optional<TReadBackError>& Failure() const { return FFailure; }
  // Whether the system reads around its cache itself (O_DIRECT, unbuffered
  // handles), rather than after the cached pages were dropped.
  bool Unbuffered() const { return FUnbuffered; }

  // Reads into this many bytes at a time; a multiple of every sector size.
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  static constexpr std::size_t kAlignment = 4096;

 private:
  struct AlignedFree {
    void operator()(std::byte* block) const {
      ::operator delete (block, std::align_val_t{kAlignment});
    }
  };

  std::int64_t ReadStraight(void* buffer, std::size_t count);
  bool FillBlockAt(std::int64_t position);

  UniqueFile FFile;
  bool FUnbuffered = false;
  std::optional<TReadBackError> FFailure;
  std::unique_ptr<std::byte[], AlignedFree> FBlock;
  std::int64_t FBlockStart = 0;  // file offset of FBlock's first byte
  std::int64_t FBlockLength = 0;
  std::int64_t FPosition = 0;
  std::int64_t FEnd = 0;  // kToTheEnd: the file's end
};

}  // namespace vellisk::files
