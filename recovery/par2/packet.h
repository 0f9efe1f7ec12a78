#pragma once
// The PAR2 packet: a 64-byte header (magic, length, MD5 of the rest, recovery
// set id, type) and a body whose length is a multiple of four. Integers are
// little-endian.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "recovery/par2/md5.h"

namespace vellisk::par2 {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;
// Set ids and file ids are MD5 digests too.
using Id = Md5Digest;

inline constexpr std::size_t kPacketHeaderBytes = 64;
inline constexpr std::array<std::uint8_t, 8> kPacketMagic = {'P', 'A', 'R', '2', 0, 'P', 'K', 'T'};

enum class PacketType { Main, FileDescription, SliceChecksums, RecoverySlice, Creator, Other };

// The 16 bytes that name a type in the header; Other has none.
std::array<std::uint8_t, 16> TypeTag(PacketType type);
PacketType TypeOfTag(ByteView tag);

// A whole packet: header with its MD5, then the body padded with zeros to a
// multiple of four.
Bytes MakePacket(PacketType type, const Id& setId, ByteView body);
// The header of a packet whose body is given separately (a recovery slice,
// too large to copy); the body's length must be a multiple of four.
Bytes MakePacketHeader(PacketType type, const Id& setId, ByteView bodyStart, ByteView bodyRest);

void AppendLe(Bytes& out, std::uint64_t value, int width);
std::uint64_t ReadLe(ByteView bytes, std::size_t offset, int width);
void AppendBytes(Bytes& out, ByteView bytes);

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace vellisk::par2
