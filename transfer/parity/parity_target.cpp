#include "transfer/parity/parity_target.h"

#include <stdexcept>
#include <vector>

namespace vellisk {
namespace {

// A piece written to the inner target, its bytes also taken for the set.
// It names no file of its own, so that the copy goes through Write.
class HashingWriter : public PieceWriter {
 public:
  HashingWriter(std::unique_ptr<PieceWriter> inner, ParityTarget& parity)
      : FInner(std::move(inner)), FParity(parity) {}

  bool Write(const void* buffer, std::int32_t count) override {
    if (!FInner->Write(buffer, count)) return Failed();
    FParity.Take(buffer, count);
    return true;
  }
  bool Flush() override { return FInner->Flush() || Failed(); }

 private:
  bool Failed() {
    Fail(FInner->Failure());
    return false;
  }

  std::unique_ptr<PieceWriter> FInner;
  ParityTarget& FParity;
};

}  // namespace

std::string StemOf(const std::string& pieceName) {
  const std::size_t dot = pieceName.rfind('.');
  return dot == std::string::npos ? pieceName : pieceName.substr(0, dot);
}

void ParityTarget::PlanMade(const PiecePlan& plan) {
  std::vector<par2::PieceFile> pieces;
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    const PlannedPiece piece = plan.Piece(k);
    pieces.push_back({piece.name, static_cast<std::uint64_t>(piece.span.Length())});
  }
  FStem = StemOf(pieces.front().name);
  FPieceCount = plan.Count();
  FSpoiled = false;
  FWriter.emplace(std::move(pieces));
  FAtPieceStart.reset();
  FPieceStarted = -1;
}

// A piece created again is one that did not read back as written: its bytes
// come once more, and the set takes them in place of the first ones.
std::unique_ptr<PieceWriter> ParityTarget::Create(const TargetPiece& piece) {
  std::unique_ptr<PieceWriter> inner = FInner.Create(piece);
  if (!inner) return nullptr;
  if (piece.piece.span.number == FPieceStarted) {
    FWriter = FAtPieceStart;
  } else {
    FAtPieceStart = FWriter;
    FPieceStarted = piece.piece.span.number;
  }
  return std::make_unique<HashingWriter>(std::move(inner), *this);
}

// A source that grew while it was split sends more than the plan holds; the
// split fails then, and no recovery data is written.
void ParityTarget::Take(const void* buffer, std::int32_t count) {
  if (!FWriter || FSpoiled) return;
  try {
    FWriter->Write({static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(count)});
  } catch (const std::logic_error&) {
    FSpoiled = true;
  }
}

const par2::SetWriter* ParityTarget::Finished() const {
  if (!FWriter || FSpoiled || !FWriter->Complete()) return nullptr;
  return &*FWriter;
}

}  // namespace vellisk
