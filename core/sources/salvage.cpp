#include "core/sources/salvage.h"

#include <algorithm>
#include <cstring>

namespace vellisk {
namespace {

// Reads the piece in sector-sized steps, so that a failing read costs at most
// one sector of real data; from the first failure or the piece's early end on,
// zeros until the length the restore expects.
class PatchingReader : public PieceReader {
 public:
  PatchingReader(std::unique_ptr<PieceReader> inner, const PieceSpan& span, std::string piece,
                 std::vector<MissingRange>& missing)
      : FInner(std::move(inner)), FSpan(span), FPiece(std::move(piece)), FMissing(missing) {}

  std::int32_t Read(void* buffer, std::int32_t count) override {
    auto* bytes = static_cast<std::uint8_t*>(buffer);
    std::int32_t done = 0;
    while (done < count && FInner) {
      const std::int32_t step = std::min(kSector, count - done);
      const std::int32_t read = FInner->Read(bytes + done, step);
      done += read;
      FAt += read;
      if (read < step) FInner.reset();
    }
    const std::int64_t pad = std::min<std::int64_t>(count - done, Expected() - FAt);
    if (pad > 0) {
      std::memset(bytes + done, 0, static_cast<std::size_t>(pad));
      Remember(FAt, pad);
      FAt += pad;
      done += static_cast<std::int32_t>(pad);
    }
    return done;
  }

  bool ZeroFilled() const override { return FZeroFilled; }

 private:
  static constexpr std::int32_t kSector = 512;

  std::int64_t Expected() const { return FSpan.headerBytes + FSpan.dataBytes; }

  // Only file data is reported; a lost part of the header shows as the data
  // after it being lost too.
  void Remember(std::int64_t at, std::int64_t length) {
    FZeroFilled = true;
    const std::int64_t from = std::max(at, FSpan.headerBytes);
    if (from >= at + length) return;
    const std::int64_t offset = FSpan.fileOffset + from - FSpan.headerBytes;
    const std::int64_t size = at + length - from;
    if (!FMissing.empty() && FMissing.back().piece == FPiece &&
        FMissing.back().offset + FMissing.back().length == offset) {
      FMissing.back().length += size;
    } else {
      FMissing.push_back({offset, size, FPiece});
    }
  }

  std::unique_ptr<PieceReader> FInner;
  const PieceSpan FSpan;
  const std::string FPiece;
  std::vector<MissingRange>& FMissing;
  std::int64_t FAt = 0;
  bool FZeroFilled = false;
};

}  // namespace

std::optional<FoundPiece> SalvagingSource::FindPiece(const std::string& pieceName) {
  if (auto found = FInner.FindPiece(pieceName)) return found;
  return FoundPiece{pieceName, pieceName};
}

// Only pieces that should hold data are filled with zeros: a header that cannot be
// read still ends the restore as it would without salvaging.
Opened<PieceReader> SalvagingSource::Open(const FoundPiece& piece, const PieceSpan& span) {
  Opened<PieceReader> inner =
      piece.Held() ? FInner.Open(piece, span) : Opened<PieceReader>(std::unique_ptr<PieceReader>{});
  if (span.dataBytes <= 0) return inner;
  return std::make_unique<PatchingReader>(std::move(inner), span, piece.name, FMissing);
}

void SalvagingSource::Recovered(const std::string& piece) {
  std::erase_if(FMissing, [&](const MissingRange& range) {
    return range.piece == piece && range.lastPiece.empty();
  });
}

void SalvagingSource::Lost(const MissingRange& range) {
  Recovered(range.piece);
  const auto after = std::find_if(FMissing.begin(), FMissing.end(),
                                  [&](const MissingRange& r) { return r.offset > range.offset; });
  FMissing.insert(after, range);
}

std::optional<PieceRun> SalvagingSource::ZeroFilledRun(const PiecePlan& plan, std::int32_t number) {
  if (!FInner.MostPieces()) return std::nullopt;
  if (!FCensus) FCensus.emplace(FInner.ListPieces());
  const auto run = FCensus->MissingFrom(plan, number);
  if (!run || run->dataBytes <= 0) return std::nullopt;
  FMissing.push_back({run->fileOffset, run->dataBytes, plan.Piece(run->first).name,
                      run->last == run->first ? std::string() : plan.Piece(run->last).name});
  return run;
}

}  // namespace vellisk
