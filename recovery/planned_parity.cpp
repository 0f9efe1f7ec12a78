#include "recovery/planned_parity.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "core/piece_reader.h"
#include "recovery/piece_reading.h"

namespace vellisk {
namespace {

class PieceHashing {
 public:
  PieceHashing(const std::string& sourcePath, const PiecePlan& plan, files::FileIo& io,
               std::uint32_t recoveryCount)
      : FPath(sourcePath), FPlan(plan), FIo(io), FWriter(PieceFilesOf(plan), recoveryCount) {}

  PlannedParity Run() {
    FReader = FilePieceReader::Open(FPath, FIo);
    if (!FReader) return {std::nullopt, ParityMiss::Unreadable, files::LastErrorText()};
    if (FWriter.NeedsFirstBytes() && !GiveFirstBytes()) return Missed();
    for (std::int32_t k = 0; k < FPlan.Count(); ++k) {
      if (!Hash(FPlan.Piece(k).span)) return Missed();
    }
    if (!FWriter.Complete()) return {std::nullopt, ParityMiss::Shrank};
    return {std::move(FWriter)};
  }

 private:
  // The first piece's header from the plan, then the piece's data from the file.
  bool Hash(const PieceSpan& span) {
    if (span.headerBytes > 0) FWriter.Write(par2::ByteView(FPlan.Header().ToBytes()));
    return Read(span.fileOffset, span.dataBytes,
                [this](par2::ByteView bytes) { FWriter.Write(bytes); });
  }

  // Every piece's first bytes, the first piece's header from the plan.
  bool GiveFirstBytes() {
    par2::Bytes first;
    for (std::int32_t k = 0; k < FPlan.Count(); ++k) {
      const PieceSpan span = FPlan.Piece(k).span;
      first.clear();
      if (span.headerBytes > 0) {
        const HeaderBytes header = FPlan.Header().ToBytes();
        first.assign(header.begin(), header.end());
      }
      const std::uint64_t length = std::min<std::uint64_t>(
          par2::kFirstBytesHashed, static_cast<std::uint64_t>(span.Length()));
      const auto want = static_cast<std::int64_t>(length - first.size());
      if (!Read(span.fileOffset, want, [&](par2::ByteView bytes) {
            first.insert(first.end(), bytes.begin(), bytes.end());
          })) {
        return false;
      }
      FWriter.GiveFirstBytes(static_cast<std::size_t>(k), first);
    }
    return true;
  }

  // All `count` bytes at `offset`, or false with the reason.
  bool Read(std::int64_t offset, std::int64_t count,
            const std::function<void(par2::ByteView)>& take) {
    if (!FReader->Seek(offset)) return Fail(FReader->Failure());
    if (ReadInChunks(*FReader, count, take) == count) return true;
    return Fail(FReader->Failure());
  }

  // An empty reason: the file ended early.
  bool Fail(std::string why) {
    FFailure = std::move(why);
    return false;
  }
  PlannedParity Missed() {
    if (FFailure.empty()) return {std::nullopt, ParityMiss::Shrank};
    return {std::nullopt, ParityMiss::Unreadable, FFailure};
  }

  const std::string& FPath;
  const PiecePlan& FPlan;
  files::FileIo& FIo;
  par2::SetWriter FWriter;
  std::unique_ptr<FilePieceReader> FReader;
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

// What throws ends as a failure: above all a file that changed between its
// two readings.
PlannedParity HashPlannedPieces(const std::string& sourcePath, const PiecePlan& plan,
                                files::FileIo& io, std::uint32_t recoveryCount) {
  try {
    return PieceHashing(sourcePath, plan, io, recoveryCount).Run();
  } catch (const std::runtime_error&) {  // the pieces' first bytes changed
    return {std::nullopt, ParityMiss::Changed};
  } catch (const std::logic_error& e) {  // a fault of this program, shown as it is
    return {std::nullopt, ParityMiss::Unreadable, e.what()};
  }
}

}  // namespace vellisk
