/*
 * Reads the source file straight through its own readers and feeds the planned pieces to a PAR2
 * set writer. HashShare runs a PieceHashing, which starts a group of lanes on neighbouring pieces,
 * hashes them round by round, then moves to the next group of its share. HashPlannedPieces does
 * this with a single share on the calling thread; PlannedParityRun gives two threads a share each
 * and joins their writers. Completeness is judged only at the end, as one share of two can leave
 * pieces unfilled.
 */
#include "transfer/parity/planned_parity.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "transfer/piece_reader.h"

namespace vellisk {
namespace {

constexpr std::int32_t kChunkBytes = 64 * 1024;

// All `count` bytes, or fewer where the file ends or fails.
std::int32_t ReadFull(PieceReader& reader, std::uint8_t* into, std::int32_t count) {
  std::int32_t done = 0;
  while (done < count) {
    const std::int32_t read = reader.Read(into + done, count - done);
    // The end of the file and a failure both stop here, so a caller with a short count asks the
    // reader's Failed() which it was.
    if (read <= 0) break;
    done += read;
  }
  return done;
}

// One lane: a reader of its own on the file, so that each reads ahead as a
// file read from start to end does.
struct Lane {
  std::unique_ptr<FilePieceReader> reader;
  std::size_t piece = 0;
  std::int64_t left = 0;
};

// Which groups of pieces (as many as there are lanes) one reading takes:
// those whose number leaves `part` when divided by `parts`.
struct Share {
  std::size_t part = 0;
  std::size_t parts = 1;
};

class PieceHashing {
 public:
  // The path, plan, io and stop flag are not copied and must outlive Run. The writer is told of
  // every piece of the plan, not only this share's, so piece numbers agree when two writers are
  // joined.
  PieceHashing(const std::string& sourcePath, const PiecePlan& plan, files::FileIo& io,
               const std::atomic<bool>* stop, Share share, std::uint32_t recoveryCount)
      : FPath(sourcePath),
        FPlan(plan),
        FIo(io),
        FStop(stop),
        FShare(share),
        FWriter(PieceFilesOf(plan), recoveryCount) {}

  // The writer with the pieces of this share in it.
  PlannedParity Run() {
    const auto count = static_cast<std::size_t>(FPlan.Count());
    // Never more lanes than pieces. An empty plan gives no lanes and a step of 0, but the loop
    // below is then not entered.
    FLanes.resize(std::min(count, static_cast<std::size_t>(par2::FastestMd5Lanes())));
    FChunks = std::make_unique_for_overwrite<std::uint8_t[]>(FLanes.size() * kChunkBytes);
    if (FWriter.NeedsFirstBytes() && !GiveFirstBytes()) return {std::nullopt, FFailure};
    // With 8 lanes and 2 parts the step is 16: part 0 starts groups at pieces 0, 16, 32 and part 1
    // at 8, 24, 40. With 3 pieces there are 3 lanes, and part 1 would begin at 3, so it hashes
    // nothing.
    const std::size_t step = FLanes.size() * FShare.parts;
    for (std::size_t first = FLanes.size() * FShare.part; first < count; first += step) {
      if (!Start(first) || !HashLanes()) return {std::nullopt, FFailure};
    }
    return {std::move(FWriter), {}};
  }

 private:
  bool Start(std::size_t first) {
    for (std::size_t k = 0; k < FLanes.size(); ++k) {
      Lane& lane = FLanes[k];
      lane.piece = first + k;
      lane.left = 0;
      // The last group may be short: its spare lanes keep 0 bytes left, and HashLanes passes over
      // them.
      if (lane.piece >= static_cast<std::size_t>(FPlan.Count())) continue;
      if (!lane.reader) lane.reader = FilePieceReader::Open(FPath, FIo);
      if (!lane.reader) return Fail("it cannot be opened: " + files::LastErrorText());
      const PieceSpan span = FPlan.Piece(static_cast<std::int32_t>(lane.piece)).span;
      if (!lane.reader->Seek(span.fileOffset)) return Fail(lane.reader->Failure());
      lane.left = span.dataBytes;
      if (span.headerBytes > 0) {
        // The header does not come from the source file. It goes to the writer before HashLanes
        // sends any data, as MD5 takes a piece's bytes in order.
        const HeaderBytes header = FPlan.Header().ToBytes();
        const par2::PieceBytes part{lane.piece, header};
        FWriter.WriteSideBySide({&part, 1});
      }
    }
    return true;
  }

  // Every piece's first bytes, the first piece's header from the plan.
  bool GiveFirstBytes() {
    const auto reader = FilePieceReader::Open(FPath, FIo);
    if (!reader) return Fail("it cannot be opened: " + files::LastErrorText());
    par2::Bytes first;
    // Goes through the whole plan, whatever the share, so each of two readings does this in full.
    for (std::int32_t k = 0; k < FPlan.Count(); ++k) {
      const PieceSpan span = FPlan.Piece(k).span;
      first.clear();
      if (span.headerBytes > 0) {
        const HeaderBytes header = FPlan.Header().ToBytes();
        first.assign(header.begin(), header.end());
      }
      const std::uint64_t length = std::min<std::uint64_t>(
          par2::kFirstBytesHashed, static_cast<std::uint64_t>(span.Length()));
      // The header counts towards the length: with a 100-byte header and a length of 16384, the
      // file gives 16284 bytes, placed right behind the header.
      const auto want = static_cast<std::int32_t>(length - first.size());
      first.resize(static_cast<std::size_t>(length));
      if (!reader->Seek(span.fileOffset)) return Fail(reader->Failure());
      if (ReadFull(*reader, first.data() + first.size() - want, want) < want) {
        return Fail(reader->Failed() ? reader->Failure() : "the file is shorter than planned");
      }
      FWriter.GiveFirstBytes(static_cast<std::size_t>(k), first);
    }
    return true;
  }

  bool HashLanes() {
    std::vector<par2::PieceBytes> parts;
    while (true) {
      if (FStop && *FStop) return Fail("stopped");
      parts.clear();
      for (std::size_t k = 0; k < FLanes.size(); ++k) {
        Lane& lane = FLanes[k];
        if (lane.left == 0) continue;
        const auto want = static_cast<std::int32_t>(std::min<std::int64_t>(lane.left, kChunkBytes));
        std::uint8_t* chunk = FChunks.get() + k * kChunkBytes;
        const std::int32_t read = ReadFull(*lane.reader, chunk, want);
        if (read < want) {
          return Fail(lane.reader->Failed() ? lane.reader->Failure()
                                            : "the file is shorter than planned");
        }
        lane.left -= read;
        // The view points into the lane's own chunk, so the writer must take it before the next
        // round overwrites the chunk.
        parts.push_back({lane.piece, {chunk, static_cast<std::size_t>(read)}});
      }
      if (parts.empty()) return true;
      FWriter.WriteSideBySide(parts);
    }
  }

  bool Fail(std::string why) {
    FFailure = std::move(why);
    return false;
  }

  const std::string& FPath;
  const PiecePlan& FPlan;
  files::FileIo& FIo;
  const std::atomic<bool>* FStop;
  Share FShare;
  par2::SetWriter FWriter;
  std::vector<Lane> FLanes;
  std::unique_ptr<std::uint8_t[]> FChunks;
  std::string FFailure;
};

}  // namespace

std::vector<par2::PieceFile> PieceFilesOf(const PiecePlan& plan) {
  std::vector<par2::PieceFile> pieces;
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    const PlannedPiece piece = plan.Piece(k);
    pieces.push_back({piece.name, static_cast<std::uint64_t>(piece.span.Length())});
  }
  return pieces;
}

namespace {

// A file that ended early leaves pieces unfinished.
PlannedParity Completed(PlannedParity parity) {
  if (parity.writer && !parity.writer->Complete()) {
    return {std::nullopt, "the file is shorter than planned"};
  }
  return parity;
}

PlannedParity HashShare(const std::string& sourcePath, const PiecePlan& plan, files::FileIo& io,
                        const std::atomic<bool>* stop, Share share, std::uint32_t recoveryCount) {
  // Nothing may leave a thread: what throws ends as a failure.
  try {
    return PieceHashing(sourcePath, plan, io, stop, share, recoveryCount).Run();
  } catch (const std::exception& e) {
    return {std::nullopt, e.what()};
  } catch (...) {
    return {std::nullopt, "the recovery data could not be taken"};
  }
}

}  // namespace

PlannedParity HashPlannedPieces(const std::string& sourcePath, const PiecePlan& plan,
                                files::FileIo& io, const std::atomic<bool>* stop,
                                std::uint32_t recoveryCount) {
  // The empty braces are part 0 of 1, so every group is read and the writer can be judged at once.
  return Completed(HashShare(sourcePath, plan, io, stop, {}, recoveryCount));
}

// Two readings, each of every other group of pieces, on two threads: reading
// and hashing cost more than the split's own copy, and so take the spare
// time of both processors.
PlannedParityRun::PlannedParityRun(std::string sourcePath, PiecePlan plan,
                                   std::uint32_t recoveryCount)
    : FPath(std::move(sourcePath)), FPlan(std::move(plan)) {
  // Each thread writes only its own entry of FResults, and both share FPath and FPlan without
  // changing them, so no lock is taken. The entries may be read once the threads have been waited
  // for.
  for (std::size_t part = 0; part < kParts; ++part) {
    FThreads[part] = std::make_unique<WorkerThread>([this, part, recoveryCount] {
      FResults[part] =
          HashShare(FPath, FPlan, files::SystemIo(), &FStop, {part, kParts}, recoveryCount);
    });
  }
}

PlannedParityRun::~PlannedParityRun() {
  // Set before the waiting, or the destructor would sit through the rest of the file. The threads
  // use this object's members, so they must end before those go.
  FStop = true;
  for (auto& thread : FThreads) thread.reset();
}

PlannedParity PlannedParityRun::Result() {
  for (auto& thread : FThreads) thread.reset();
  for (PlannedParity& result : FResults)
    if (!result.writer) return std::move(result);
  // Every writer is present by now. Only the joined one can hold all pieces, so Completed comes
  // after this.
  for (std::size_t part = 1; part < kParts; ++part)
    FResults[0].writer->Absorb(std::move(*FResults[part].writer));
  return Completed(std::move(FResults[0]));
}

}  // namespace vellisk
