#pragma once
// One run of `vellisk`: 0 when the split or restore finished (or the header was
// shown), 1 for an error or an abandoned run, 2 for a usage error.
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
