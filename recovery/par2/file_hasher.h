#pragma once
// The checksums PAR2 keeps of one file: MD5 of the whole, MD5 of its first
// 16 KiB, and MD5 and CRC-32 of each slice, the last padded with zeros.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "recovery/par2/crc32.h"
#include "recovery/par2/packet.h"

namespace vellisk::par2 {

inline constexpr std::uint64_t kFirstBytesHashed = 16384;

struct SliceCheck {
  Md5Digest md5{};
  std::uint32_t crc = 0;
  bool operator==(const SliceCheck&) const = default;
};

struct FileDigests {
  std::uint64_t length = 0;
  Md5Digest md5{};
  Md5Digest md5First16k{};
  std::vector<SliceCheck> slices;
};

// Runs MD5 over each byte once: the first slice's and the first 16 KiB's
// digests are taken from the whole file's as it passes their ends.
class FileHasher {
 public:
  // sliceBytes > 0
  explicit FileHasher(std::uint64_t sliceBytes);
  void Update(ByteView bytes);
  std::uint64_t Length() const { return FFile.Length(); }
  FileDigests Finish() const;

 private:
  // How many of `available` bytes go before the next mark (a slice's end,
  // the end of the first 16 KiB).
  std::size_t Room(std::size_t available) const;
  // The rest of the work on bytes that MD5 of the whole file has just taken.
  void Took(ByteView part);
  void CloseSlice();
  SliceCheck PaddedSlice() const;

  std::uint64_t FSliceBytes;
  Md5 FFile;
  std::optional<Md5Digest> FFirst16k;
  Md5 FSlice;  // slices after the first
  Crc32 FCrc;
  std::uint64_t FSliceFill = 0;
  std::vector<SliceCheck> FSlices;
};

// The File ID: MD5 of the first 16 KiB's MD5, the length and the name.
Id FileIdOf(const FileDigests& digests, std::string_view name);

}  // namespace vellisk::par2
