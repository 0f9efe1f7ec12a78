#pragma once
// A file read back from its disk rather than from the system's cache, so that
// a verify after a write sees what the disk holds. Windows: opened with
// FILE_FLAG_NO_BUFFERING; POSIX: O_DIRECT where the file system allows it,
// else with its cached pages dropped first. Such reads must be whole sectors
// into sector-aligned memory; this class does that, so callers read any
// count into any buffer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/unique_file.h"

namespace vellisk::files {

// A multiple of every sector size a disk of ours has (512 to 4096 bytes).
inline constexpr std::size_t kReadBackAlignment = 4096;

class ReadBackFile {
 public:
  // Nothing when the file cannot be opened (LastErrorText says why).
  static std::optional<ReadBackFile> Open(const std::string& path);

  // As FileRead: `count` bytes while data lasts, fewer at the end, 0 at the
  // end, -1 on failure.
  std::int32_t Read(void* buffer, std::int32_t count);

 private:
  struct AlignedFree {
    void operator()(std::uint8_t* memory) const;
  };
  explicit ReadBackFile(UniqueFile file);
  bool Refill();

  UniqueFile FFile;
  std::unique_ptr<std::uint8_t, AlignedFree> FBuffer;
  std::size_t FAt = 0;   // next byte of the buffer to hand out
  std::size_t FEnd = 0;  // bytes in the buffer
  bool FAtEnd = false;
  bool FFailed = false;
};

}  // namespace vellisk::files
