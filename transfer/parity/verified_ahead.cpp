#include "transfer/parity/verified_ahead.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/threads/worker_thread.h"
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
  bool Verified() const {
    return !failed && md5.Length() == file->digests.length && md5.Finish() == file->digests.md5;
  }
};

// As many pieces as MD5 has lanes, read side by side, with a chunk for each.
class Group {
 public:
  explicit Group(std::vector<Lane> lanes)
      : FLanes(std::move(lanes)),
        FChunks(std::make_unique_for_overwrite<std::uint8_t[]>(FLanes.size() * kChunkBytes)) {}

  void Open(PieceSource& source) {
    for (Lane& lane : FLanes) lane.reader = source.Open(lane.found, PieceSpan{});
  }
  // Files of their own may be read on another thread; pieces inside an
  // image share the image's file.
  bool OwnFiles() const {
    return std::all_of(FLanes.begin(), FLanes.end(), [](const Lane& lane) {
      return lane.reader && lane.reader->File() != files::kInvalidFile;
    });
  }
  // Nothing may leave a thread: what throws leaves every piece unverified.
  void Hash() {
    try {
      while (ReadRound()) {
      }
    } catch (...) {
      for (Lane& lane : FLanes) lane.failed = true;
    }
  }
  void AddVerified(std::set<std::string>& places) const {
    for (const Lane& lane : FLanes)
      if (lane.Verified()) places.insert(lane.found.place);
  }

 private:
  // One chunk of each lane still reading; false when none is.
  bool ReadRound() {
    std::vector<par2::Md5*> streams;
    std::vector<par2::ByteView> parts;
    for (std::size_t k = 0; k < FLanes.size(); ++k) {
      Lane& lane = FLanes[k];
      if (lane.done) continue;
      // One byte past the recorded length shows a piece that is too long.
      const std::uint64_t wanted = lane.file->digests.length + 1 - lane.md5.Length();
      if (!lane.reader || wanted == 0) {
        lane.done = true;
        lane.failed = !lane.reader;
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

  std::vector<Lane> FLanes;
  std::unique_ptr<std::uint8_t[]> FChunks;
};

// The source is asked for pieces and opens them on this thread only; two
// groups at a time are read, one on a thread of its own when both are files
// of their own.
class AheadCheck {
 public:
  AheadCheck(PieceSource& source, const par2::RecoverySet& set) : FSource(source), FSet(set) {}

  std::set<std::string> Run() {
    const auto width = static_cast<std::size_t>(par2::FastestMd5Lanes());
    std::vector<std::vector<Lane>> groups(1);
    for (const par2::FileEntry& file : FSet.files) {
      const auto found = FSource.FindPiece(file.name);
      if (!found || !found->Held()) continue;
      if (groups.back().size() == width) groups.emplace_back();
      groups.back().push_back(Lane{&file, *found});
    }
    for (std::size_t k = 0; k < groups.size(); k += 2) {
      Group first(std::move(groups[k]));
      Group second(k + 1 < groups.size() ? std::move(groups[k + 1]) : std::vector<Lane>{});
      HashTwo(first, second);
    }
    return std::move(FVerified);
  }

 private:
  void HashTwo(Group& first, Group& second) {
    first.Open(FSource);
    second.Open(FSource);
    if (first.OwnFiles() && second.OwnFiles()) {
      const WorkerThread beside([&second] { second.Hash(); });
      first.Hash();
    } else {
      first.Hash();
      second.Hash();
    }
    first.AddVerified(FVerified);
    second.AddVerified(FVerified);
  }

  PieceSource& FSource;
  const par2::RecoverySet& FSet;
  std::set<std::string> FVerified;
};

}  // namespace

std::set<std::string> VerifiedAhead(PieceSource& source, const par2::RecoverySet& set) {
  return AheadCheck(source, set).Run();
}

}  // namespace vellisk
