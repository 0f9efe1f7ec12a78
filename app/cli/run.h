#pragma once
// One run of `vellisk`: 0 when the split or restore finished, the header was
// shown or every set checked is whole; 1 for an error, an abandoned run or a
// set that is not whole; 2 for a usage error; 3 when a salvaging restore
// reached the file's length with zeros for what was lost.
#include <iosfwd>
#include <string>
#include <vector>

namespace vellisk::cli {

struct Terminal {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool progress;  // stderr is a terminal
};

int Run(const std::vector<std::string>& args, Terminal terminal);

}  // namespace vellisk::cli
