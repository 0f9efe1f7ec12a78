/*
 * Words the PAR2 findings of a set and the judgement on the set itself. Both printers only read
 * the engine's structures and write lines indented by two spaces. A set that is neither whole nor
 * uncheckable goes through NotWholeText, which prefers the verdict drawn from the recovery data
 * and falls back to a plain count of lost pieces.
 */
#include "app/cli/parity_words.h"

#include <ostream>

#include "app/cli/display_text.h"
#include "app/cli/language.h"
#include "app/cli/recovery_words.h"

namespace vellisk::cli {
namespace {

using files::DisplayText;

std::string NamesOf(const std::vector<std::string>& names) {
  std::string text;
  // The separator depends on what has been gathered so far: "a" and "b" give "a, b", with no comma
  // in front.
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
      // The plural form follows the number the recovery data can rebuild, not the number lost: 3
      // lost and 1 recoverable uses the first text, 3 lost and 2 recoverable the one with "up to
      // 2".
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

std::string NotWholeText(const engine::SetFindings& set) {
  if (set.parity.verdict) return RepairVerdict(*set.parity.verdict);
  return Fill(TrN("the set is not whole: {1} piece is missing or damaged",
                  "the set is not whole: {1} pieces are missing or damaged", set.lost),
              {std::to_string(set.lost)});
}

}  // namespace

void PrintParity(const engine::ParityFindings& parity, std::ostream& out) {
  if (!parity.Found()) return;
  std::string places;
  // Each place brings its own leading space, which is why the pattern below has none between the
  // colon and {1}.
  for (const std::string& place : parity.places) places += " " + DisplayText(place);
  out << "  " << Fill(Tr("PAR2 data:{1}"), {places}) << "\n";
  if (!parity.usable) {
    out << "  " << Fill(Tr("not used: {1}"), {WordParityTrouble(parity.trouble)}) << "\n";
    // Once the data is unusable, the remarks below, which compare the set with it, are left out.
    return;
  }
  // Usable data can still have some trouble; it is then a remark in brackets and the report goes
  // on.
  if (!parity.trouble.Empty()) out << "  (" << WordParityTrouble(parity.trouble) << ")\n";
  for (const std::string& name : parity.notInData) {
    out << "  " << Fill(Tr("{1}  not in the PAR2 data"), {DisplayText(name)}) << "\n";
  }
  if (parity.anotherSet) out << "  " << Tr("the PAR2 data describes another set") << "\n";
}

void PrintSetVerdict(const engine::SetFindings& set, std::ostream& out) {
  // The indent is written once here, so each branch supplies just its text and the line end.
  out << "  ";
  switch (set.state) {
    case engine::SetState::ParityUnusable:
      out << Tr("the set cannot be checked: its PAR2 data cannot be used") << "\n";
      return;
    case engine::SetState::Whole:
      out << (set.parity.verdict ? Tr("the set is whole: every piece matches the PAR2 data")
                                 : Tr("the set is whole"))
          << "\n";
      return;
    default:
      out << NotWholeText(set) << "\n";
  }
}

}  // namespace vellisk::cli
