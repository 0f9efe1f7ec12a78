/*
 * Holds the one do-nothing port that callers of SilentRun share.
 */
#include "engine/run_port.h"

namespace vellisk::engine {

RunPort& SilentRun() {
  static RunPort silent;
  return silent;
}

}  // namespace vellisk::engine
