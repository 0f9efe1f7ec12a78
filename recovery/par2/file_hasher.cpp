/*
 * Cuts the incoming bytes at slice ends and at the 16 KiB mark, so that each digest can be taken
 * exactly there. Until the first slice closes, the whole file's MD5 serves for that slice too;
 * later slices have an MD5 of their own. Finishing changes no state, so more bytes may follow it.
 */
#include "recovery/par2/file_hasher.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

namespace vellisk::par2 {

FileHasher::FileHasher(std::uint64_t sliceBytes) : FSliceBytes(sliceBytes) {
  if (sliceBytes == 0) throw std::invalid_argument("a slice of no bytes");
}

std::size_t FileHasher::Room(std::size_t available) const {
  // With slices of 10000 bytes, an update of 20000 from the start is cut into 10000, 6384 and
  // 3616.
  const std::uint64_t toMark = FFile.Length() < kFirstBytesHashed
                                   ? kFirstBytesHashed - FFile.Length()
                                   : std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::size_t>(
      std::min<std::uint64_t>({available, FSliceBytes - FSliceFill, toMark}));
}

void FileHasher::Took(ByteView part) {
  FCrc.Update(part);
  FSliceFill += part.size();
  if (FFile.Length() == kFirstBytesHashed) FFirst16k = FFile.Finish();
  if (FSliceFill == FSliceBytes) CloseSlice();
}

void FileHasher::Update(ByteView bytes) {
  while (!bytes.empty()) {
    const ByteView part = bytes.first(Room(bytes.size()));
    // This must come before Took, which reads the file's length to recognise the 16 KiB mark.
    FFile.Update(part);
    if (!FSlices.empty()) FSlice.Update(part);
    Took(part);
    bytes = bytes.subspan(part.size());
  }
}

void FileHasher::CloseSlice() {
  FSlices.push_back({FSlices.empty() ? FFile.Finish() : FSlice.Finish(), FCrc.Value()});
  FSlice = Md5{};
  FCrc = Crc32{};
  FSliceFill = 0;
}

SliceCheck FileHasher::PaddedSlice() const {
  // Copies, so that the padding does not enter the running checksums.
  Md5 md5 = FSlices.empty() ? FFile : FSlice;
  Crc32 crc = FCrc;
  md5.UpdateZeros(FSliceBytes - FSliceFill);
  crc.UpdateZeros(FSliceBytes - FSliceFill);
  return {md5.Finish(), crc.Value()};
}

FileDigests FileHasher::Finish() const {
  // A file that never reached 16 KiB has its whole MD5 in both places.
  FileDigests digests{FFile.Length(), FFile.Finish(), FFirst16k.value_or(FFile.Finish()), FSlices};
  if (FSliceFill > 0) digests.slices.push_back(PaddedSlice());
  return digests;
}

Id FileIdOf(const FileDigests& digests, std::string_view name) {
  Bytes input;
  AppendBytes(input, digests.md5First16k);
  AppendLe(input, digests.length, 8);
  AppendBytes(input, AsBytes(name));
  return Md5Of(input);
}

}  // namespace vellisk::par2
