#pragma once
// Why the recovery data could not rebuild what is lost, in the words the
// command line shows.
#include <string>
#include <vector>

#include "recovery/par2/set_repair.h"

namespace vellisk {

std::string WhyNotRebuilt(const par2::RebuildOutcome& outcome);

// "one piece", "up to 3 pieces"
std::string RebuildsHowMany(std::size_t recoverable);

// "a, b, c"
std::string Joined(const std::vector<std::string>& names);

}  // namespace vellisk
