#pragma once
// The on-disk form of a piece set: the block unit, the piece sizes of the
// size list, and the 1024-byte header at the start of the first piece.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vellisk {

constexpr std::int32_t BlockSize = 1024;
constexpr std::int32_t kHeaderMark = 104;
constexpr std::size_t kMaxHeaderName = 255;

using HeaderBytes = std::array<std::uint8_t, BlockSize>;

// Little-endian at fixed offsets: name length (0), name bytes (1..255),
// FileSize (256), Mark (260), FileDate (264), PieceSize (268), zeros to 1024.
struct TPieceHeader {
  std::string FileName;  // at most 255 bytes, as the header stores them
  std::int32_t FileSize = 0;
  std::int32_t Mark = 0;
  std::int32_t FileDate = 0;
  std::int32_t PieceSize = 0;

  HeaderBytes ToBytes() const;  // the name cut to 255 bytes
  // Sizes a set can have: a file of no negative size, pieces that hold data.
  bool SizesMakeSense() const { return FileSize >= 0 && PieceSize > 0; }
  static TPieceHeader FromBytes(const HeaderBytes& bytes);
  bool operator==(const TPieceHeader&) const = default;
};

// The size list, in its order: what it shows and the piece size it stands for.
struct PieceSizeChoice {
  const char* text;
  std::int32_t bytes;
};
inline constexpr std::array<PieceSizeChoice, 3> kPieceSizes = {{
    {"1410KB", 1410 * 1024},
    {"1024KB", 1024 * 1024},
    {"705KB", 705 * 1024},
}};

// The piece size at that index of the size list; nothing for other indexes.
std::optional<std::int32_t> PieceSizeForIndex(int index);
// The index of the size list's entry of that text, or nothing.
std::optional<int> PieceSizeIndexOf(const std::string& text);

// Pieces of a file: its size divided by the piece size, rounded up, at least 1.
std::int64_t PieceCount(std::int64_t fileSize, std::int32_t pieceSize);

}  // namespace vellisk
