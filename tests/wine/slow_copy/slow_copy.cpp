// Linked into a copy of the program for the end-to-end scenarios: every block
// is written as slowly as onto a floppy disk (about 100 KB/s), so that a piece
// takes long enough to watch the window while it is copied.
#include "platform/files/io_faults.h"

namespace {

const bool kSlowed = [] {
  using namespace vellisk::files::testing;
  SlowDown(IoOp::Write, std::chrono::milliseconds(10));
  return true;
}();

}  // namespace
