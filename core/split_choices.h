#pragma once
// What a front end may ask of a split beyond the window's choices: the
// command line's --verify and --only.
#include <cstdint>
#include <vector>

namespace vellisk {

struct SplitChoices {
  // Read each piece back from its disk once it is written and flushed, and
  // compare it with what was written; a disk that fails is offered again.
  bool verify = false;
  // Write only these disks (numbered from 1, as the questions count them),
  // each exactly as the whole split would; ascending, no repeats. Empty: all.
  std::vector<std::int32_t> only;
  // Where other programs may write to the file while it is split (POSIX has
  // no share modes), look at its size and times after each disk: a change
  // ends the split as failed, naming the disks to write again.
  bool watchSource = false;
};

}  // namespace vellisk
