/*
 * Turns a set's files, digests and creator into PAR2 packets, and works out the sizes of such
 * packets from counts and lengths alone. SealSet has to run before packets are made, as the set id
 * it computes goes into their headers. DescriptionPackets is DescriptionPart called with the place
 * of each file. The size functions repeat the body layouts as arithmetic, so a change to a body
 * has to be made in both places.
 */
#include "recovery/par2/recovery_set.h"

#include <algorithm>

namespace vellisk::par2 {
namespace {

Bytes MainBody(const RecoverySet& set) {
  Bytes body;
  AppendLe(body, set.sliceBytes, 8);
  AppendLe(body, set.files.size(), 4);
  for (const FileEntry& file : set.files) AppendBytes(body, file.id);
  return body;
}

Bytes FileDescriptionBody(const FileEntry& file) {
  Bytes body;
  AppendBytes(body, file.id);
  AppendBytes(body, file.digests.md5);
  AppendBytes(body, file.digests.md5First16k);
  AppendLe(body, file.digests.length, 8);
  AppendBytes(body, AsBytes(file.name));
  return body;
}

Bytes SliceChecksumBody(const FileEntry& file) {
  Bytes body;
  AppendBytes(body, file.id);
  for (const SliceCheck& slice : file.digests.slices) {
    AppendBytes(body, slice.md5);
    AppendLe(body, slice.crc, 4);
  }
  return body;
}

}  // namespace

// Compares from the last byte back, since that byte weighs most in a little-endian number: an id
// of 1 followed by zeros sorts before one of zeros ending in 1.
bool IdLess(const Id& a, const Id& b) {
  return std::lexicographical_compare(a.rbegin(), a.rend(), b.rbegin(), b.rend());
}

const FileEntry* RecoverySet::Find(std::string_view name) const {
  const auto found = std::find_if(files.begin(), files.end(),
                                  [&](const FileEntry& file) { return file.name == name; });
  return found == files.end() ? nullptr : &*found;
}

void SealSet(RecoverySet& set) {
  std::sort(set.files.begin(), set.files.end(),
            [](const FileEntry& a, const FileEntry& b) { return IdLess(a.id, b.id); });
  // The id is the MD5 of a body that lists the file ids in order, so the sort has to come first.
  set.setId = Md5Of(MainBody(set));
}

Bytes DescriptionPackets(const RecoverySet& set) {
  std::vector<std::size_t> every(set.files.size());
  for (std::size_t k = 0; k < every.size(); ++k) every[k] = k;
  return DescriptionPart(set, every);
}

Bytes DescriptionPart(const RecoverySet& set, std::span<const std::size_t> files) {
  // The main packet lists the ids of all files even when `files` picks a few, so every part
  // carries the same set id and body.
  Bytes packets = MakePacket(PacketType::Main, set.setId, MainBody(set));
  for (const std::size_t k : files) {
    const FileEntry& file = set.files.at(k);
    AppendBytes(packets,
                MakePacket(PacketType::FileDescription, set.setId, FileDescriptionBody(file)));
    AppendBytes(packets,
                MakePacket(PacketType::SliceChecksums, set.setId, SliceChecksumBody(file)));
  }
  AppendBytes(packets, MakePacket(PacketType::Creator, set.setId, AsBytes(set.creator)));
  return packets;
}

namespace {

// Rounds the body up to a multiple of four: 61 bytes take 64, and 64 stay 64.
std::uint64_t PacketOf(std::uint64_t bodyBytes) {
  return kPacketHeaderBytes + (bodyBytes + 3) / 4 * 4;
}

}  // namespace

std::uint64_t MainPacketBytes(std::uint64_t files) {
  // 8 bytes of slice size, 4 of file count and 16 for each id: two files make a body of 44.
  return PacketOf(12 + 16 * files);
}

std::uint64_t FilePacketsBytes(std::string_view name, std::uint64_t slices) {
  return PacketOf(56 + name.size()) + PacketOf(16 + 20 * slices);
}

std::uint64_t CreatorPacketBytes(std::string_view creator) {
  return PacketOf(creator.size());
}

std::uint64_t RecoverySlicePacketBytes(std::uint64_t sliceBytes) {
  return PacketOf(4 + sliceBytes);
}

Bytes RecoverySliceStart(const RecoverySet& set, std::uint32_t exponent, ByteView slice) {
  Bytes exponentBytes;
  AppendLe(exponentBytes, exponent, 4);
  // The reader checks the MD5 over the body too, so the slice must be final by now, though it is
  // not copied into the result.
  Bytes start = MakePacketHeader(PacketType::RecoverySlice, set.setId, exponentBytes, slice);
  AppendBytes(start, exponentBytes);
  return start;
}

}  // namespace vellisk::par2
