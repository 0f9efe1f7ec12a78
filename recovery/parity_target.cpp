#include "recovery/parity_target.h"

namespace vellisk {

std::string StemOf(const std::string& pieceName) {
  const std::size_t dot = pieceName.rfind('.');
  return dot == std::string::npos ? pieceName : pieceName.substr(0, dot);
}

// Made just before the split opens the file: a write to it from here on
// changes its stamp.
void ParityTarget::PlanMade(const PiecePlan& plan) {
  FInner.PlanMade(plan);
  FStamp = files::StampOf(FSourcePath);
  FStem = StemOf(plan.Piece(0).name);
  FPieceCount = plan.Count();
  FPieces = PieceFilesOf(plan);
  FPlan.emplace(plan);
}

std::optional<PlannedParity> ParityTarget::Parity() {
  if (!FPlan) return std::nullopt;
  PlannedParity parity = HashPlannedPieces(FSourcePath, *FPlan, files::SystemIo(), FRecoveryCount);
  FPlan.reset();
  return parity;
}

}  // namespace vellisk
