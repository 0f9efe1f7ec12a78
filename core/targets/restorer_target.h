#pragma once
// A target that passes every piece on to another and puts one file more on
// disk 1, after its piece: the DOS restorer, so that the set can be restored
// on the old machine it is carried to. Its bytes count in disk 1's free
// space; the set keeps its number of disks.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "core/piece_target.h"

namespace vellisk {

class RestorerTarget : public PieceTarget {
 public:
  // The target that writes beside the first piece once that is written, for
  // a target that makes a new disk for each file it creates; by default the
  // inner target itself.
  using Beside = std::function<std::unique_ptr<PieceTarget>(const TargetPiece& firstPiece)>;

  RestorerTarget(PieceTarget& inner, std::string name, std::span<const std::uint8_t> bytes,
                 Beside beside = {})
      : FInner(inner), FName(std::move(name)), FBytes(bytes), FBeside(std::move(beside)) {}

  void PlanMade(const PiecePlan& plan) override { FInner.PlanMade(plan); }
  TargetPiece Locate(const PlannedPiece& piece) override { return FInner.Locate(piece); }
  FreeBytes FreeSpace(const TargetPiece& piece) override { return FInner.FreeSpace(piece); }
  std::int64_t BesideBytes(const TargetPiece& piece) override;
  bool PieceExists(const TargetPiece& piece) override;
  Opened<PieceWriter> Create(const TargetPiece& piece) override;
  std::unique_ptr<PieceReader> ReadBack(const TargetPiece& piece) override {
    return FInner.ReadBack(piece);
  }

  // Writes the restorer beside `firstPiece`, now written; the reason when
  // that fails.
  fat::FatReason WriteBeside(const TargetPiece& firstPiece);

 private:
  static bool IsFirst(const TargetPiece& piece) { return piece.piece.span.number == 0; }
  PlannedPiece Restorer() const;

  PieceTarget& FInner;
  std::string FName;
  std::span<const std::uint8_t> FBytes;
  Beside FBeside;
};

}  // namespace vellisk
