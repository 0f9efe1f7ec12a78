#pragma once
// What the recovery stage found and did, and why a set or its PAR2 data
// cannot be used, worded in the user's language. Names and the system's
// texts come out escaped for a terminal.
#include <cstdint>
#include <string>
#include <vector>

#include "recovery/recovery_note.h"

namespace vellisk::cli {

// "a, b, c"
std::string Listed(const std::vector<std::string>& names);
// Why the recovery data rebuilt nothing: "the PAR2 data holds no recovery data".
std::string WordUnrebuilt(const TUnrebuiltData& why);
// Why PAR2 data is not used, or the damage passed over in it.
std::string WordParityTrouble(const ParityTrouble& trouble);
// A header that promises more pieces than the SOURCEs could hold.
std::string WordNotASet(std::int64_t promised, std::int64_t holdable);
// One line for the user, without the program's name before it.
std::string WordRecoveryNote(const RecoveryNote& note);

}  // namespace vellisk::cli
