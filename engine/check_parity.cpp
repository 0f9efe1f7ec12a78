/*
 * Checks a set against its PAR2 data, but verifies only when the data and the plan name the same
 * pieces. CheckParity fills the findings that the other two functions read, and a missing verdict
 * tells them that nothing was verified.
 */
#include "engine/check_parity.h"

#include <algorithm>

#include "recovery/parity_target.h"

namespace vellisk::engine {
namespace {

// The PAR2 data must speak of the very pieces the header plans.
bool DescribesThePlan(const ParityData& data, const PiecePlan& plan, ParityFindings& parity) {
  // The loop below finds only planned names that the data lacks; the count catches extras, such as
  // 5 entries for 4 pieces.
  bool agrees = static_cast<std::int64_t>(data.set->files.size()) == plan.Count();
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    const std::string name = plan.Piece(k).name;
    if (!FindEntry(*data.set, name)) {
      parity.notInData.push_back(name);
      agrees = false;
    }
  }
  parity.anotherSet = !agrees;
  return agrees;
}

}  // namespace

ParityFindings CheckParity(PieceSource& sources, const PiecePlan& plan) {
  ParityFindings parity;
  const ParityData data = LoadParity(sources, StemOf(plan.Piece(0).name));
  parity.places = data.places;
  parity.trouble = data.trouble;
  parity.usable = data.set != nullptr;
  // DescribesThePlan dereferences the set, so a null one must leave here.
  if (!data.Found() || !parity.usable) return parity;
  if (DescribesThePlan(data, plan, parity)) parity.verdict = VerifySet(sources, data);
  return parity;
}

std::optional<par2::PieceState> ParityStateOf(const ParityFindings& parity,
                                              const std::string& name) {
  if (!parity.verdict) return std::nullopt;
  const auto& pieces = parity.verdict->pieces;
  const auto found = std::find_if(pieces.begin(), pieces.end(),
                                  [&](const PieceVerdict& piece) { return piece.name == name; });
  if (found == pieces.end()) return std::nullopt;
  return found->state;
}

SetState JudgeSet(const ParityFindings& parity, std::int64_t lost) {
  // Data that gave no verdict, for instance because it describes another set, decides even when no
  // piece is lost.
  if (parity.Found() && !parity.verdict) return SetState::ParityUnusable;
  const bool whole = lost == 0 && (!parity.verdict || parity.verdict->AllVerified());
  return whole ? SetState::Whole : SetState::NotWhole;
}

}  // namespace vellisk::engine
