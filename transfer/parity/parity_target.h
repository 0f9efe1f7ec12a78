#pragma once
// A target that passes every piece on to another untouched (so that the
// split's copy stays the system's) and keeps the split's plan, and the file's
// size and time of last write as they were when the plan was made, for the
// recovery data to be taken from the file after the last piece.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files/files.h"
#include "transfer/piece_target.h"

namespace vellisk {

class ParityTarget : public PieceTarget {
 public:
  ParityTarget(PieceTarget& inner, std::string sourcePath)
      : FInner(inner), FSourcePath(std::move(sourcePath)) {}

  void PlanMade(const PiecePlan& plan) override;
  TargetPiece Locate(const PlannedPiece& piece) override { return FInner.Locate(piece); }
  std::optional<std::int64_t> FreeSpace(const TargetPiece& piece) override {
    return FInner.FreeSpace(piece);
  }
  bool PieceExists(const TargetPiece& piece) override { return FInner.PieceExists(piece); }
  std::unique_ptr<PieceWriter> Create(const TargetPiece& piece) override {
    return FInner.Create(piece);
  }
  std::unique_ptr<PieceReader> ReadBack(const TargetPiece& piece) override {
    return FInner.ReadBack(piece);
  }

  const std::optional<PiecePlan>& Plan() const { return FPlan; }
  const std::string& SourcePath() const { return FSourcePath; }
  // Nothing when the file could not be queried.
  const std::optional<files::FileStamp>& StampAtPlan() const { return FStamp; }
  // NAME of NAME.000, and how many pieces the plan has.
  const std::string& Stem() const { return FStem; }
  std::int64_t PieceCount() const { return FPlan ? FPlan->Count() : 0; }

 private:
  PieceTarget& FInner;
  std::string FSourcePath;
  std::optional<PiecePlan> FPlan;
  std::optional<files::FileStamp> FStamp;
  std::string FStem;
};

// NAME for the piece name NAME.000 (or NAME.001, ...).
std::string StemOf(const std::string& pieceName);

}  // namespace vellisk
