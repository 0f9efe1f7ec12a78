#include "core/targets/restorer_target.h"

namespace vellisk {
namespace {

// The restorer's room on a disk: whole clusters of up to 4 KiB, as floppies
// and the small FAT volumes of sticks have them.
constexpr std::int64_t kClusterBytes = 4096;

fat::FatReason Placed(fat::FatReason why, const std::string& place) {
  why.place = place;
  return why;
}

// Writes the first piece through another writer, then the restorer beside it
// once the piece is on the disk: a medium is closed with its piece, and only
// then opened again for the restorer.
class ThenRestorer : public PieceWriter {
 public:
  ThenRestorer(std::unique_ptr<PieceWriter> piece, RestorerTarget& target, TargetPiece place)
      : FPiece(std::move(piece)), FTarget(target), FPlace(std::move(place)) {}

  bool Write(const void* buffer, std::int32_t count) override {
    return Passed(FPiece && FPiece->Write(buffer, count));
  }
  bool WriteZeros(std::int64_t count) override {
    return Passed(FPiece && FPiece->WriteZeros(count));
  }
  bool Flush() override {
    if (!FPiece) return true;  // the restorer is written already
    if (!Passed(FPiece->Flush())) return false;
    FPiece.reset();
    fat::FatReason why = FTarget.WriteBeside(FPlace);
    if (why.None()) return true;
    Fail(std::move(why));
    return false;
  }
  files::FileHandle File() const override { return FPiece ? FPiece->File() : files::kInvalidFile; }
  files::FileIo& Io() const override { return FPiece ? FPiece->Io() : PieceWriter::Io(); }
  std::uint8_t* Room(std::int32_t count) override { return FPiece ? FPiece->Room(count) : nullptr; }

 private:
  bool Passed(bool done) {
    if (!done && FPiece) Fail(FPiece->Reason());
    if (!done && !FPiece) Fail("the piece is closed already");
    return done;
  }

  std::unique_ptr<PieceWriter> FPiece;
  RestorerTarget& FTarget;
  TargetPiece FPlace;
};

}  // namespace

PlannedPiece RestorerTarget::Restorer() const {
  return {FName, {.number = 0, .dataBytes = static_cast<std::int64_t>(FBytes.size())}};
}

std::int64_t RestorerTarget::BesideBytes(const TargetPiece& piece) {
  if (!IsFirst(piece)) return FInner.BesideBytes(piece);
  const auto size = static_cast<std::int64_t>(FBytes.size());
  return FInner.BesideBytes(piece) + (size + kClusterBytes - 1) / kClusterBytes * kClusterBytes;
}

// A restorer already on disk 1 is not replaced: the disk is in use, as when
// its piece were there.
bool RestorerTarget::PieceExists(const TargetPiece& piece) {
  if (FInner.PieceExists(piece)) return true;
  if (!IsFirst(piece) || FBeside) return false;
  const bool there = FInner.PieceExists(FInner.Locate(Restorer()));
  // The disk at hand is the piece's again (a medium is opened by Locate).
  FInner.Locate(piece.piece);
  return there;
}

Opened<PieceWriter> RestorerTarget::Create(const TargetPiece& piece) {
  Opened<PieceWriter> out = FInner.Create(piece);
  if (!out || !IsFirst(piece)) return out;
  return std::make_unique<ThenRestorer>(std::move(out), *this, piece);
}

// Why it could not be written, naming where; none when it was.
fat::FatReason RestorerTarget::WriteBeside(const TargetPiece& firstPiece) {
  const std::unique_ptr<PieceTarget> own = FBeside ? FBeside(firstPiece) : nullptr;
  PieceTarget& target = own ? *own : FInner;
  const TargetPiece place = target.Locate(Restorer());
  if (target.PieceExists(place))
    return {.fault = fat::FatFault::ExistsAlready, .place = place.place};
  const Opened<PieceWriter> out = target.Create(place);
  if (!out) return Placed(out.Reason(), place.place);
  const auto size = static_cast<std::int32_t>(FBytes.size());
  if (out->Write(FBytes.data(), size) && out->Flush()) return {};
  return Placed(out->Reason(), place.place);
}

}  // namespace vellisk
