#include "transfer/parity/verified_ahead.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>

#include "platform/threads/worker_thread.h"
#include "transfer/par2/md5.h"
#include "transfer/piece_naming.h"

namespace vellisk {
namespace {

constexpr std::int32_t kChunkBytes = 64 * 1024;
// Groups checked beyond the one the restore waits for: one for each
// processor while the restore's copy runs.
constexpr std::size_t kGroupsAhead = 2;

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

// The order in which the restore asks for them; names without a number last.
std::int64_t OrderOf(const par2::FileEntry& file) {
  const std::optional<std::int32_t> number = PieceNumberOf(file.name);
  return number ? *number : std::numeric_limits<std::int64_t>::max();
}

}  // namespace

// As many pieces as MD5 has lanes, read side by side, with a chunk for each.
class PiecesAhead::Group {
 public:
  explicit Group(std::vector<Lane> lanes) : FLanes(std::move(lanes)) {}
  ~Group() {
    FStop = true;
    FThread.reset();
  }
  Group(const Group&) = delete;
  Group& operator=(const Group&) = delete;

  // Opens the pieces on the calling thread, and reads them on a thread of
  // their own when each is a file of its own; pieces inside an image share
  // the image's file, and are read when waited for.
  void Start(PieceSource& source) {
    for (Lane& lane : FLanes) lane.reader = source.Open(lane.found, PieceSpan{});
    FChunks = std::make_unique_for_overwrite<std::uint8_t[]>(FLanes.size() * kChunkBytes);
    if (OwnFiles()) FThread = std::make_unique<WorkerThread>([this] { Hash(); });
  }
  void Stop() { FStop = true; }
  void Wait() {
    if (FThread) {
      FThread.reset();
    } else {
      Hash();
    }
  }
  void AddVerified(std::set<std::string>& places) const {
    for (const Lane& lane : FLanes)
      if (lane.Verified()) places.insert(lane.found.place);
  }

 private:
  bool OwnFiles() const {
    return std::all_of(FLanes.begin(), FLanes.end(), [](const Lane& lane) {
      return lane.reader && lane.reader->File() != files::kInvalidFile;
    });
  }
  // Nothing may leave a thread: what throws, or a stop, leaves every piece
  // unverified.
  void Hash() {
    try {
      while (!FStop && ReadRound()) {
      }
    } catch (...) {
      FStop = true;
    }
    if (FStop)
      for (Lane& lane : FLanes) lane.failed = true;
  }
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
  std::atomic<bool> FStop{false};
  std::unique_ptr<WorkerThread> FThread;  // last, so that it is waited for first
};

PiecesAhead::PiecesAhead(PieceSource& source, const par2::RecoverySet& set) : FSource(source) {
  std::vector<const par2::FileEntry*> files;
  for (const par2::FileEntry& file : set.files) files.push_back(&file);
  std::stable_sort(files.begin(), files.end(), [](const auto* a, const auto* b) {
    return OrderOf(*a) < OrderOf(*b);
  });
  const auto width = static_cast<std::size_t>(par2::FastestMd5Lanes());
  std::vector<std::vector<Lane>> groups;
  for (const par2::FileEntry* file : files) {
    const auto found = FSource.FindPiece(file->name);
    if (!found || !found->Held()) continue;
    if (groups.empty() || groups.back().size() == width) groups.emplace_back();
    FGroupOf[found->place] = groups.size() - 1;
    groups.back().push_back(Lane{file, *found});
  }
  for (std::vector<Lane>& lanes : groups) FGroups.push_back(std::make_unique<Group>(std::move(lanes)));
  if (!FGroups.empty()) StartUpTo(kGroupsAhead - 1);
}

PiecesAhead::~PiecesAhead() {
  for (auto& group : FGroups)
    if (group) group->Stop();
  FGroups.clear();
}

bool PiecesAhead::Verified(const std::string& place) {
  const auto group = FGroupOf.find(place);
  if (group == FGroupOf.end()) return false;
  if (FGroups[group->second]) {
    StartUpTo(group->second + kGroupsAhead);
    Finish(group->second);
  }
  return FVerified.contains(place);
}

std::set<std::string> PiecesAhead::AllVerified() {
  for (std::size_t group = 0; group < FGroups.size(); ++group) {
    if (!FGroups[group]) continue;
    StartUpTo(group + kGroupsAhead);
    Finish(group);
  }
  return FVerified;
}

void PiecesAhead::StartUpTo(std::size_t last) {
  for (; FStarted <= last && FStarted < FGroups.size(); ++FStarted) {
    if (FGroups[FStarted]) FGroups[FStarted]->Start(FSource);
  }
}

void PiecesAhead::Finish(std::size_t group) {
  StartUpTo(group);
  FGroups[group]->Wait();
  FGroups[group]->AddVerified(FVerified);
  FGroups[group].reset();
}

std::set<std::string> VerifiedAhead(PieceSource& source, const par2::RecoverySet& set) {
  return PiecesAhead(source, set).AllVerified();
}

}  // namespace vellisk
