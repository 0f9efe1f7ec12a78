/*
 * Builds PAR2 packets and converts between packet types, little-endian integers and their bytes.
 * MakePacket pads a body and leaves the header to MakePacketHeader, which hashes the body in two
 * parts without joining them, so a large one need not be copied.
 */
#include "recovery/par2/packet.h"

#include <algorithm>
#include <cstring>

namespace vellisk::par2 {
namespace {

// The lengths are given because the tags contain zero bytes, at which a view made from the literal
// alone would end.
constexpr std::pair<PacketType, std::string_view> kTags[] = {
    {PacketType::Main, {"PAR 2.0\0Main\0\0\0\0", 16}},
    {PacketType::FileDescription, {"PAR 2.0\0FileDesc", 16}},
    {PacketType::SliceChecksums, {"PAR 2.0\0IFSC\0\0\0\0", 16}},
    {PacketType::RecoverySlice, {"PAR 2.0\0RecvSlic", 16}},
    {PacketType::Creator, {"PAR 2.0\0Creator\0", 16}},
};

}  // namespace

std::array<std::uint8_t, 16> TypeTag(PacketType type) {
  std::array<std::uint8_t, 16> tag{};
  for (const auto& [known, text] : kTags)
    if (known == type) std::memcpy(tag.data(), text.data(), 16);
  return tag;
}

// A tag of any length but 16 counts as Other.
PacketType TypeOfTag(ByteView tag) {
  for (const auto& [known, text] : kTags)
    if (tag.size() == 16 && std::memcmp(tag.data(), text.data(), 16) == 0) return known;
  return PacketType::Other;
}

void AppendLe(Bytes& out, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t ReadLe(ByteView bytes, std::size_t offset, int width) {
  std::uint64_t value = 0;
  // Goes from the highest byte down, so 34 12 reads as 0x1234. The caller must make sure that
  // offset + width lies within the bytes.
  for (int i = width - 1; i >= 0; --i) value = value << 8 | bytes[offset + i];
  return value;
}

void AppendBytes(Bytes& out, ByteView bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

Bytes MakePacketHeader(PacketType type, const Id& setId, ByteView bodyStart, ByteView bodyRest) {
  const std::array<std::uint8_t, 16> tag = TypeTag(type);
  // The digest takes the parts in the order they have in the packet; magic and length stay outside
  // it.
  Md5 md5;
  md5.Update(setId);
  md5.Update(tag);
  md5.Update(bodyStart);
  md5.Update(bodyRest);
  // Its whole size at once: grown from empty, g++ 12's overflow check follows
  // the first insert's reallocating path and sees a tail that cannot be there.
  Bytes header;
  header.reserve(kPacketHeaderBytes);
  AppendBytes(header, kPacketMagic);
  // The length includes the header: a body of 20 bytes gives 84.
  AppendLe(header, kPacketHeaderBytes + bodyStart.size() + bodyRest.size(), 8);
  AppendBytes(header, md5.Finish());
  AppendBytes(header, setId);
  AppendBytes(header, tag);
  return header;
}

Bytes MakePacket(PacketType type, const Id& setId, ByteView body) {
  Bytes padded(body.begin(), body.end());
  // Rounds up to a multiple of four: 5 bytes become 8, and 8 stay 8. The padding comes before the
  // header is made because the MD5 and the length cover it.
  padded.resize((padded.size() + 3) / 4 * 4, 0);
  Bytes packet = MakePacketHeader(type, setId, padded, {});
  AppendBytes(packet, padded);
  return packet;
}

}  // namespace vellisk::par2
