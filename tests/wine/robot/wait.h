#pragma once
// Polling with a deadline: the robot never sleeps a fixed time and hopes.
#include <functional>

namespace robot {

constexpr int kPollMs = 20;
constexpr int kDefaultTimeoutMs = 20000;

// Calls `done` every kPollMs until it returns true or `timeoutMs` passes.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = kDefaultTimeoutMs);

}  // namespace robot
