#pragma once
// A loop device over a backing file, the stand-in for a floppy drive, and
// detached when the test ends. Setting one up needs root.
#include <unistd.h>

#include <string>

#include "tests/fat/support/fat_images.h"
#include "tests/support/shell_quoted.h"

namespace vellisk::test {

class LoopDevice {
 public:
  explicit LoopDevice(const std::string& backing, bool readOnly = false) {
    const ToolRun run =
        RunTool(std::string("losetup -f --show ") + (readOnly ? "-r " : "") + ShellQuoted(backing));
    if (run.status == 0) FPath = run.output.substr(0, run.output.find('\n'));
    FWhyNot = run.output;
  }
  ~LoopDevice() {
    if (!FPath.empty()) RunTool("losetup -d " + ShellQuoted(FPath));
  }
  LoopDevice(const LoopDevice&) = delete;
  LoopDevice& operator=(const LoopDevice&) = delete;

  const std::string& Path() const { return FPath; }
  const std::string& WhyNot() const { return FWhyNot; }

 private:
  std::string FPath;
  std::string FWhyNot;
};

}  // namespace vellisk::test

#define SKIP_WITHOUT_LOOP(loop)                                 \
  if (geteuid() != 0) GTEST_SKIP() << "loop devices need root"; \
  if ((loop).Path().empty()) GTEST_SKIP() << "no loop device could be set up: " << (loop).WhyNot()
