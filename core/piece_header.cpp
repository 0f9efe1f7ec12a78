/*
 * Converts the header to and from its fixed byte layout, and answers for the size list and the
 * number of pieces. ToBytes and FromBytes share the offsets below, so a change to one of these
 * moves both directions together. FromBytes judges nothing it decodes; SizesMakeSense is a
 * separate call.
 */
#include "core/piece_header.h"

#include <algorithm>

namespace vellisk {
namespace {

constexpr std::size_t kFileSizeAt = 256;
constexpr std::size_t kMarkAt = 260;
constexpr std::size_t kFileDateAt = 264;
constexpr std::size_t kPieceSizeAt = 268;

void PutInt32(HeaderBytes& bytes, std::size_t at, std::int32_t value) {
  // Shifting an unsigned copy keeps the bits of a negative value and writes the low byte first
  // whatever the machine's own byte order.
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t GetInt32(const HeaderBytes& bytes, std::size_t at) {
  std::uint32_t bits = 0;
  for (std::size_t i = 0; i < 4; ++i) bits |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

}  // namespace

HeaderBytes TPieceHeader::ToBytes() const {
  // Starts zeroed, so the bytes after a short name and after PieceSize are zero.
  HeaderBytes bytes{};
  const std::size_t length = std::min(FileName.size(), kMaxHeaderName);
  bytes[0] = static_cast<std::uint8_t>(length);
  std::copy_n(FileName.begin(), length, bytes.begin() + 1);
  PutInt32(bytes, kFileSizeAt, FileSize);
  PutInt32(bytes, kMarkAt, Mark);
  PutInt32(bytes, kFileDateAt, FileDate);
  PutInt32(bytes, kPieceSizeAt, PieceSize);
  return bytes;
}

TPieceHeader TPieceHeader::FromBytes(const HeaderBytes& bytes) {
  TPieceHeader header;
  // The length is one byte, at most 255, so the name ends at byte 255 at the latest and never
  // reaches into FileSize.
  header.FileName.assign(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]);
  header.FileSize = GetInt32(bytes, kFileSizeAt);
  header.Mark = GetInt32(bytes, kMarkAt);
  header.FileDate = GetInt32(bytes, kFileDateAt);
  header.PieceSize = GetInt32(bytes, kPieceSizeAt);
  return header;
}

std::optional<std::int32_t> PieceSizeForIndex(int index) {
  if (index < 0 || index >= static_cast<int>(kPieceSizes.size())) return std::nullopt;
  return kPieceSizes[static_cast<std::size_t>(index)].bytes;
}

std::optional<int> PieceSizeIndexOf(const std::string& text) {
  for (std::size_t i = 0; i < kPieceSizes.size(); ++i) {
    if (text == kPieceSizes[i].text) return static_cast<int>(i);
  }
  return std::nullopt;
}

std::int64_t PieceCount(std::int64_t fileSize, std::int32_t pieceSize) {
  // 2,500,000 bytes in pieces of 1,443,840 give 2; an empty file divides to 0 and is raised to 1,
  // the piece that carries the header. `pieceSize` must not be 0.
  return std::max<std::int64_t>(1, (fileSize + pieceSize - 1) / pieceSize);
}

}  // namespace vellisk
