/*
 * Brings PAR2 data into the check of a set: finds it, makes sure it speaks of the planned pieces,
 * and words the final judgement. CheckParity comes first, and its ParityCheck is then read by both
 * StateOf, for the word beside each piece, and PrintSetVerdict, for the last line. The pair
 * `found` and `verdict` carries the outcome: no data (neither), data that cannot be used (`found`
 * alone), or data that counts (both).
 */
#include "app/cli/check_parity.h"

#include <algorithm>
#include <ostream>

#include "app/cli/display_text.h"
#include "app/cli/language.h"
#include "transfer/parity/parity_target.h"

namespace vellisk::cli {
namespace {

using files::DisplayText;

std::string NamesOf(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + DisplayText(name);
  return text;
}

std::string RepairVerdict(const SetVerdict& verdict) {
  const std::string lost = NamesOf(verdict.lost);
  const std::string count = std::to_string(verdict.lost.size());
  switch (verdict.repair) {
    case par2::RebuildKind::Rebuilt:
      return Fill(Tr("the set can be restored: the recovery data rebuilds {1}"), {lost});
    case par2::RebuildKind::TooManyLost:
      // The plural follows the number that can be rebuilt, not the number lost: with 3 lost and 1
      // recoverable it says "rebuilds 1", with 2 recoverable "rebuilds up to 2".
      return Fill(TrN("the set cannot be restored: {1} pieces lost, the recovery data rebuilds "
                      "{2}",
                      "the set cannot be restored: {1} pieces lost, the recovery data rebuilds "
                      "up to {2}",
                      static_cast<std::int64_t>(verdict.recoverable)),
                  {count, std::to_string(verdict.recoverable)});
    case par2::RebuildKind::NoRecoveryData:
      return Fill(Tr("the set cannot be restored: {1} lost, and there is no recovery data"),
                  {lost});
    default:
      return Fill(Tr("the set cannot be restored: the recovery data does not rebuild {1}"), {lost});
  }
}

// The PAR2 data must speak of the very pieces the header plans.
bool DescribesThePlan(const ParityData& data, const PiecePlan& plan, std::ostream& out) {
  // The names below are looked up from the plan's side only, so the count is what catches extra
  // files: 4 in the data against 3 planned fails even when all 3 names are found.
  bool agrees = static_cast<std::int64_t>(data.set->files.size()) == plan.Count();
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    const std::string name = plan.Piece(k).name;
    if (!FindEntry(*data.set, name)) {
      out << "  " << Fill(Tr("{1}  not in the PAR2 data"), {DisplayText(name)}) << "\n";
      // Goes on after the first, so that each absent name is listed.
      agrees = false;
    }
  }
  if (!agrees) out << "  " << Tr("the PAR2 data describes another set") << "\n";
  return agrees;
}

}  // namespace

std::optional<par2::PieceState> ParityCheck::StateOf(const std::string& name) const {
  if (!verdict) return std::nullopt;
  const auto found = std::find_if(verdict->pieces.begin(), verdict->pieces.end(),
                                  [&](const PieceVerdict& piece) { return piece.name == name; });
  if (found == verdict->pieces.end()) return std::nullopt;
  return found->state;
}

ParityCheck CheckParity(PieceSource& sources, const PiecePlan& plan, std::ostream& out) {
  ParityCheck check;
  const ParityData data = LoadParity(sources, StemOf(plan.Piece(0).name));
  check.found = data.Found();
  if (!check.found) return check;
  std::string places;
  for (const std::string& place : data.places) places += " " + DisplayText(place);
  out << "  " << Fill(Tr("PAR2 data:{1}"), {places}) << "\n";
  if (!data.set) {
    out << "  " << Fill(Tr("not used: {1}"), {DisplayText(data.problem)}) << "\n";
    // `found` stays set with no verdict, which PrintSetVerdict takes as a set that cannot be
    // checked.
    return check;
  }
  if (!data.problem.empty()) out << "  (" << DisplayText(data.problem) << ")\n";
  if (DescribesThePlan(data, plan, out)) check.verdict = VerifySet(sources, data);
  return check;
}

bool PrintSetVerdict(const ParityCheck& parity, std::int64_t lost, std::ostream& out) {
  out << "  ";
  if (parity.found && !parity.verdict) {
    out << Tr("the set cannot be checked: its PAR2 data cannot be used") << "\n";
    return false;
  }
  // Where the PAR2 data counts, both must agree: no piece lost by the caller's count, and every
  // piece verified.
  const bool whole = lost == 0 && (!parity.verdict || parity.verdict->AllVerified());
  if (whole) {
    out << (parity.verdict ? Tr("the set is whole: every piece matches the PAR2 data")
                           : Tr("the set is whole"))
        << "\n";
  } else if (parity.verdict) {
    out << RepairVerdict(*parity.verdict) << "\n";
  } else {
    out << Fill(TrN("the set is not whole: {1} piece is missing or damaged",
                    "the set is not whole: {1} pieces are missing or damaged", lost),
                {std::to_string(lost)})
        << "\n";
  }
  return whole;
}

}  // namespace vellisk::cli
