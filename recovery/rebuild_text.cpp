/*
 * Words the outcome of a rebuild that failed as a phrase without a full stop, with the helpers
 * filling in names and counts.
 */
#include "recovery/rebuild_text.h"

namespace vellisk {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  // The separator goes before a name once there is text, so no names give an empty string.
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string RebuildsHowMany(std::size_t recoverable) {
  return recoverable == 1 ? "one piece" : "up to " + std::to_string(recoverable) + " pieces";
}

std::string WhyNotRebuilt(const par2::RebuildOutcome& outcome) {
  switch (outcome.kind) {
    case par2::RebuildKind::NoRecoveryData:
      return "the PAR2 data holds no recovery data";
    case par2::RebuildKind::TooManyLost:
      return "the recovery data rebuilds " + RebuildsHowMany(outcome.recoverable) + ", and " +
             std::to_string(outcome.pieces.size()) + " are lost (" + Joined(outcome.pieces) + ")";
    case par2::RebuildKind::Unsolvable:
      return "the recovery slices at hand cannot tell the lost pieces (" + Joined(outcome.pieces) +
             ") apart";
    case par2::RebuildKind::SeveralSlices:
      return "the PAR2 data was not written for this set's pieces";
    // Kinds without a case of their own end here, NothingLost and Rebuilt among them, so only a
    // failed outcome may be passed in.
    default:
      return "what was rebuilt does not match its MD5";
  }
}

}  // namespace vellisk
