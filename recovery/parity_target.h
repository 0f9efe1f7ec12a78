#pragma once
// A target that passes every piece on to another untouched (so that the
// split's copy stays the system's). Once the plan is made, it keeps the
// file's size and time of last write, and takes the recovery data
// from the file once the pieces are written.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/piece_target.h"
#include "platform/files/files.h"
#include "recovery/planned_parity.h"

namespace vellisk {

class ParityTarget : public PieceTarget {
 public:
  ParityTarget(PieceTarget& inner, std::string sourcePath, std::uint32_t recoveryCount = 1)
      : FInner(inner), FSourcePath(std::move(sourcePath)), FRecoveryCount(recoveryCount) {}

  void PlanMade(const PiecePlan& plan) override;
  TargetPiece Locate(const PlannedPiece& piece) override { return FInner.Locate(piece); }
  FreeBytes FreeSpace(const TargetPiece& piece) override { return FInner.FreeSpace(piece); }
  bool PieceExists(const TargetPiece& piece) override { return FInner.PieceExists(piece); }
  Opened<PieceWriter> Create(const TargetPiece& piece) override { return FInner.Create(piece); }
  std::unique_ptr<PieceReader> ReadBack(const TargetPiece& piece) override {
    return FInner.ReadBack(piece);
  }

  const std::string& SourcePath() const { return FSourcePath; }
  // The recovery data of the plan's pieces, read from the file now; nothing
  // before a plan, nor a second time.
  std::optional<PlannedParity> Parity();
  // Nothing when the file could not be queried.
  const std::optional<files::FileStamp>& StampAtPlan() const { return FStamp; }
  // NAME of NAME.000, and how many pieces the plan has.
  const std::string& Stem() const { return FStem; }
  std::int64_t PieceCount() const { return FPieceCount; }
  // The plan's pieces as the set writer takes them, in order.
  const std::vector<par2::PieceFile>& Pieces() const { return FPieces; }

 private:
  PieceTarget& FInner;
  std::string FSourcePath;
  std::uint32_t FRecoveryCount;
  std::optional<files::FileStamp> FStamp;
  std::string FStem;
  std::int64_t FPieceCount = 0;
  std::vector<par2::PieceFile> FPieces;
  std::optional<PiecePlan> FPlan;  // until its recovery data is taken
};

// NAME for the piece name NAME.000 (or NAME.001, ...).
std::string StemOf(const std::string& pieceName);

}  // namespace vellisk
