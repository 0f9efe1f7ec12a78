/*
 * Tests the condition before the clock, so it runs at least once, even with a timeout of zero.
 */
#include "tests/wine/robot/wait.h"

#include <windows.h>

namespace robot {

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs);
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() >= deadline) return false;
    Sleep(kPollMs);
  }
}

}  // namespace robot
