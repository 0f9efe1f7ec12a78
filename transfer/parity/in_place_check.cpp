#include "transfer/parity/in_place_check.h"

#include <algorithm>
#include <memory>

namespace vellisk {
namespace {

constexpr std::int32_t kChunkBytes = 64 * 1024;

// A lane reads one piece after another: when its piece ends, it takes the
// next one not yet read, so that no lane idles until the last pieces.
struct Lane {
  std::size_t piece = 0;
  std::int64_t at = 0;  // in the file
  std::int64_t left = 0;
};

class InPlaceMatching {
 public:
  InPlaceMatching(files::FileHandle file, files::FileIo& io, std::span<const PieceInPlace> pieces,
                  par2::Md5Lanes lanes)
      : FFile(file), FIo(io), FPieces(pieces), FLanesKind(lanes), FMd5s(pieces.size()) {}

  InPlaceMatch Run() {
    for (std::size_t k = 0; k < FPieces.size(); ++k) FMd5s[k].Update(FPieces[k].ahead);
    FLanes.resize(std::min(FPieces.size(), static_cast<std::size_t>(FLanesKind)));
    for (Lane& lane : FLanes) TakeNext(lane);
    FChunks = std::make_unique_for_overwrite<std::uint8_t[]>(FLanes.size() * kChunkBytes);
    while (true) {
      if (!ReadRound()) return Failed();
      if (FParts.empty()) return Verdicts();
      par2::Md5::UpdateSideBySide(FStreams, FParts, FLanesKind);
    }
  }

 private:
  void TakeNext(Lane& lane) {
    lane.left = 0;
    while (lane.left == 0 && FNext < FPieces.size()) {
      lane.piece = FNext++;
      lane.at = FPieces[lane.piece].offset;
      lane.left = FPieces[lane.piece].dataBytes;
    }
  }

  // The next chunk of each lane's piece; false, with the system's reason,
  // when the file cannot be read there.
  bool ReadRound() {
    FStreams.clear();
    FParts.clear();
    for (std::size_t k = 0; k < FLanes.size(); ++k) {
      Lane& lane = FLanes[k];
      if (lane.left == 0) continue;
      const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(lane.left, kChunkBytes));
      std::uint8_t* chunk = FChunks.get() + k * kChunkBytes;
      if (!files::FileSeek(FFile, lane.at)) return Fail();
      for (std::int32_t got = 0; got < want;) {
        const std::int32_t read = FIo.Read(FFile, chunk + got, want - got);
        if (read <= 0) return Fail();
        got += read;
      }
      FStreams.push_back(&FMd5s[lane.piece]);
      FParts.push_back({chunk, static_cast<std::size_t>(want)});
      lane.at += want;
      lane.left -= want;
      if (lane.left == 0) TakeNext(lane);
    }
    return true;
  }

  bool Fail() {
    FFailure = files::LastErrorText();
    return false;
  }

  InPlaceMatch Failed() const {
    return {std::vector<bool>(FPieces.size(), false), FFailure.empty() ? "unreadable" : FFailure};
  }

  InPlaceMatch Verdicts() const {
    InPlaceMatch match{std::vector<bool>(FPieces.size(), false), {}};
    for (std::size_t k = 0; k < FPieces.size(); ++k) {
      const par2::FileDigests& recorded = *FPieces[k].recorded;
      match.matched[k] = FMd5s[k].Length() == recorded.length && FMd5s[k].Finish() == recorded.md5;
    }
    return match;
  }

  files::FileHandle FFile;
  files::FileIo& FIo;
  std::span<const PieceInPlace> FPieces;
  par2::Md5Lanes FLanesKind;
  std::vector<par2::Md5> FMd5s;  // by piece
  std::vector<Lane> FLanes;
  std::size_t FNext = 0;                    // the first piece no lane has taken
  std::unique_ptr<std::uint8_t[]> FChunks;  // one per lane
  // This round's chunks, and whose MD5 each goes to.
  std::vector<par2::Md5*> FStreams;
  std::vector<par2::ByteView> FParts;
  std::string FFailure;
};

}  // namespace

InPlaceMatch MatchInPlace(files::FileHandle file, files::FileIo& io,
                          std::span<const PieceInPlace> pieces, par2::Md5Lanes lanes) {
  return InPlaceMatching(file, io, pieces, lanes).Run();
}

}  // namespace vellisk
