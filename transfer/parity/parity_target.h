#pragma once
// A target that passes every piece on to another and runs each byte written
// through the PAR2 set writer on its way, so that the recovery data is ready
// after the last piece without reading the pieces again.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "transfer/par2/set_writer.h"
#include "transfer/piece_target.h"

namespace vellisk {

class ParityTarget : public PieceTarget {
 public:
  explicit ParityTarget(PieceTarget& inner) : FInner(inner) {}

  void PlanMade(const PiecePlan& plan) override;
  TargetPiece Locate(const PlannedPiece& piece) override { return FInner.Locate(piece); }
  std::optional<std::int64_t> FreeSpace(const TargetPiece& piece) override {
    return FInner.FreeSpace(piece);
  }
  bool PieceExists(const TargetPiece& piece) override { return FInner.PieceExists(piece); }
  std::unique_ptr<PieceWriter> Create(const TargetPiece& piece) override;
  std::unique_ptr<PieceReader> ReadBack(const TargetPiece& piece) override {
    return FInner.ReadBack(piece);
  }

  // Once every piece was written in full and as planned: the set's
  // checksums and recovery slice; else nothing.
  const par2::SetWriter* Finished() const;
  // NAME of NAME.000, and how many pieces the plan has.
  const std::string& Stem() const { return FStem; }
  std::int64_t PieceCount() const { return FPieceCount; }

  // What a piece writer hands on; bytes beyond the plan spoil the set.
  void Take(const void* buffer, std::int32_t count);

 private:
  PieceTarget& FInner;
  std::optional<par2::SetWriter> FWriter;
  // The set writer as the piece being written found it, for that piece
  // written again on another disk (split --verify).
  std::optional<par2::SetWriter> FAtPieceStart;
  std::int32_t FPieceStarted = -1;
  std::string FStem;
  std::int64_t FPieceCount = 0;
  bool FSpoiled = false;
};

// NAME for the piece name NAME.000 (or NAME.001, ...).
std::string StemOf(const std::string& pieceName);

}  // namespace vellisk
