#pragma once
// The window's controls as plain values. The drive roots may change from one
// read to the next (a list of texts; the last one repeats), and every read is
// counted.
#include <algorithm>
#include <string>
#include <vector>

namespace vellisk::test {

struct FakeInputs {
  std::string source;
  int sizeIndex = 0;
  std::vector<std::string> outputRoots;
  std::vector<std::string> inputRoots;
  std::string targetFolder;
  int outputRootReads = 0;
  int inputRootReads = 0;

  std::string OutputDriveRoot() { return Next(outputRoots, outputRootReads); }
  std::string InputDriveRoot() { return Next(inputRoots, inputRootReads); }

 private:
  static std::string Next(const std::vector<std::string>& roots, int& reads) {
    if (roots.empty()) return {};
    const auto at = std::min<std::size_t>(static_cast<std::size_t>(reads++), roots.size() - 1);
    return roots[at];
  }
};

}  // namespace vellisk::test
