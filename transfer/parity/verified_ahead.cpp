#include "transfer/parity/verified_ahead.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "transfer/par2/md5.h"

namespace vellisk {
namespace {

constexpr std::int32_t kChunkBytes = 64 * 1024;

struct Lane {
  const par2::FileEntry* file = nullptr;
  FoundPiece found;
  std::unique_ptr<PieceReader> reader;
  par2::Md5 md5;
  bool done = false;
  bool failed = false;
};

class AheadCheck {
 public:
  AheadCheck(PieceSource& source, const par2::RecoverySet& set) : FSource(source), FSet(set) {}

  std::set<std::string> Run() {
    const auto width = static_cast<std::size_t>(par2::FastestMd5Lanes());
    FChunks = std::make_unique_for_overwrite<std::uint8_t[]>(width * kChunkBytes);
    std::vector<Lane> lanes;
    for (const par2::FileEntry& file : FSet.files) {
      Lane lane{&file};
      const auto found = FSource.FindPiece(file.name);
      if (!found || !found->Held()) continue;
      lane.found = *found;
      lanes.push_back(std::move(lane));
      if (lanes.size() == width) Check(lanes);
    }
    Check(lanes);
    return std::move(FVerified);
  }

 private:
  void Check(std::vector<Lane>& lanes) {
    for (Lane& lane : lanes) lane.reader = FSource.Open(lane.found, PieceSpan{});
    while (ReadRound(lanes)) {
    }
    for (Lane& lane : lanes) {
      if (!lane.failed && lane.md5.Length() == lane.file->digests.length &&
          lane.md5.Finish() == lane.file->digests.md5) {
        FVerified.insert(lane.found.place);
      }
    }
    lanes.clear();
  }

  // One chunk of each lane still reading; false when none is.
  bool ReadRound(std::vector<Lane>& lanes) {
    std::vector<par2::Md5*> streams;
    std::vector<par2::ByteView> parts;
    for (std::size_t k = 0; k < lanes.size(); ++k) {
      Lane& lane = lanes[k];
      if (lane.done) continue;
      if (!lane.reader) {
        lane.done = lane.failed = true;
        continue;
      }
      // One byte past the recorded length shows a piece that is too long.
      const std::uint64_t wanted = lane.file->digests.length + 1 - lane.md5.Length();
      if (wanted == 0) {
        lane.done = true;
        continue;
      }
      const auto want = static_cast<std::int32_t>(std::min<std::uint64_t>(wanted, kChunkBytes));
      std::uint8_t* chunk = FChunks.get() + k * kChunkBytes;
      const std::int32_t read = lane.reader->Read(chunk, want);
      lane.failed = lane.reader->Failed();
      lane.done = read < want || lane.failed;
      if (read <= 0) continue;
      streams.push_back(&lane.md5);
      parts.push_back({chunk, static_cast<std::size_t>(read)});
    }
    if (streams.empty()) return false;
    par2::Md5::UpdateSideBySide(streams, parts);
    return true;
  }

  PieceSource& FSource;
  const par2::RecoverySet& FSet;
  std::unique_ptr<std::uint8_t[]> FChunks;
  std::set<std::string> FVerified;
};

}  // namespace

std::set<std::string> VerifiedAhead(PieceSource& source, const par2::RecoverySet& set) {
  return AheadCheck(source, set).Run();
}

}  // namespace vellisk
