#pragma once
// One robot step per run: the scenario scripts call the robot once for each
// thing a user does or sees, and swap disks between the steps.
#include <string>
#include <vector>

namespace robot {

// Runs one command; prints what it reads to `out`. Throws Failure when a
// check does not hold and std::invalid_argument for a malformed command.
void RunCommand(const std::vector<std::wstring>& args, std::string& out);

extern const char kUsage[];

}  // namespace robot
