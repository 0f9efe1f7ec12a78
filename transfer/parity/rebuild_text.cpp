/*
 * Turns the outcome of a rebuild that did not succeed into a sentence for the user.
 */
#include "transfer/parity/rebuild_text.h"

namespace vellisk {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

std::string WhyNotRebuilt(const par2::RebuildOutcome& outcome) {
  switch (outcome.kind) {
    case par2::RebuildKind::NoRecoveryData:
      return "the PAR2 data holds no recovery data";
    // Two lost pieces, a.001 and a.002, end the text with "and 2 are lost (a.001, a.002)".
    case par2::RebuildKind::TooManyLost:
      return "the recovery data rebuilds one piece, and " + std::to_string(outcome.pieces.size()) +
             " are lost (" + Joined(outcome.pieces) + ")";
    case par2::RebuildKind::SeveralSlices:
      return "the PAR2 data was not written for this set's pieces";
    // Any kind not named above gets this text, a newly added one included.
    default:
      return "what was rebuilt does not match its MD5";
  }
}

}  // namespace vellisk
