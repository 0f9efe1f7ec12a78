#include "app/cli/check_parity.h"

#include <ostream>

#include "transfer/parity/parity_target.h"
#include "transfer/parity/parity_verify.h"
#include "transfer/parity/rebuild_text.h"

namespace vellisk::cli {
namespace {

const char* Word(par2::PieceState state) {
  switch (state) {
    case par2::PieceState::Verified:
      return "verified";
    case par2::PieceState::Damaged:
      return "damaged";
    default:
      return "missing";
  }
}

void PrintVerdict(const SetVerdict& verdict, std::ostream& out) {
  for (const PieceVerdict& piece : verdict.pieces) {
    out << "  " << piece.name << "  " << Word(piece.state);
    if (!piece.place.empty()) out << "  " << piece.place;
    out << "\n";
  }
  if (verdict.AllVerified()) {
    out << "  every piece verified\n";
  } else if (verdict.repair == par2::RebuildKind::Rebuilt) {
    out << "  can be repaired: " << Joined(verdict.lost)
        << (verdict.lost.size() == 1 ? " can" : " can all")
        << " be rebuilt from the recovery data\n";
  } else if (verdict.repair == par2::RebuildKind::TooManyLost) {
    const std::string rebuilds = RebuildsHowMany(verdict.recoverable);
    out << "  cannot be repaired: " << verdict.lost.size()
        << " pieces lost, the recovery data rebuilds "
        << (verdict.recoverable == 1 ? "one" : rebuilds) << "\n";
  } else if (verdict.repair == par2::RebuildKind::NoRecoveryData) {
    out << "  cannot be repaired: no recovery data\n";
  } else {
    out << "  cannot be repaired: the recovery data does not rebuild it\n";
  }
}

// The PAR2 data must speak of the very pieces the header plans.
bool DescribesThePlan(const ParityData& data, const PiecePlan& plan, std::ostream& out) {
  bool agrees = static_cast<std::int64_t>(data.set->files.size()) == plan.Count();
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    const std::string name = plan.Piece(k).name;
    if (!FindEntry(*data.set, name)) {
      out << "  " << name << "  not in the PAR2 data\n";
      agrees = false;
    }
  }
  if (!agrees) out << "  the PAR2 data describes another set\n";
  return agrees;
}

}  // namespace

bool CheckParity(PieceSource& sources, const PiecePlan& plan, std::ostream& out) {
  const ParityData data = LoadParity(sources, StemOf(plan.Piece(0).name));
  if (!data.Found()) return true;
  out << "  PAR2 data:";
  for (const std::string& place : data.places) out << " " << place;
  out << "\n";
  if (!data.set) {
    out << "  not used: " << data.problem << "\n";
    return false;
  }
  if (!data.problem.empty()) out << "  (" << data.problem << ")\n";
  const bool agrees = DescribesThePlan(data, plan, out);
  const SetVerdict verdict = VerifySet(sources, data);
  PrintVerdict(verdict, out);
  return agrees && verdict.AllVerified();
}

}  // namespace vellisk::cli
