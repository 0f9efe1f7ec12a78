#pragma once
// With every disk at hand, the pieces of a set checked against their PAR2
// MD5s a little ahead of the restore that copies them: several pieces read
// side by side, MD5 running in SIMD lanes, each group of them on a thread of
// its own where the pieces are files of their own, so that the copy, which
// may then stay the system's, runs while the next groups are checked.
// Memory: a chunk per lane of each group in flight (at most three).
#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "transfer/par2/recovery_set.h"
#include "transfer/piece_source.h"

namespace vellisk {

class PiecesAhead {
 public:
  // Finds the pieces and starts checking the first groups. `source` must
  // outlive this and is asked for pieces on the calling thread only.
  PiecesAhead(PieceSource& source, const par2::RecoverySet& set);
  // Stops the checking that still runs and waits for it.
  ~PiecesAhead();
  PiecesAhead(const PiecesAhead&) = delete;
  PiecesAhead& operator=(const PiecesAhead&) = delete;

  // Whether the piece found at `place` (FoundPiece::place) matches its
  // recorded length and MD5; waits for its group, and starts the next ones.
  // False for a piece missing, unreadable or damaged, left to the checking
  // that rebuilds it.
  bool Verified(const std::string& place);
  // The places of every piece that matches.
  std::set<std::string> AllVerified();

 private:
  class Group;

  void StartUpTo(std::size_t last);
  void Finish(std::size_t group);

  PieceSource& FSource;
  std::vector<std::unique_ptr<Group>> FGroups;  // nothing once finished
  std::map<std::string, std::size_t> FGroupOf;  // by place
  std::set<std::string> FVerified;
  std::size_t FStarted = 0;  // groups started, in order
};

// The places of the pieces that `source` finds for the set and whose bytes
// match their recorded length and MD5.
std::set<std::string> VerifiedAhead(PieceSource& source, const par2::RecoverySet& set);

}  // namespace vellisk
