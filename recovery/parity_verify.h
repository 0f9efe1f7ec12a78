#pragma once
// Every piece that a set's PAR2 data names, checked against its MD5 (each
// read once for its MD5, and the lost ones again for the rebuild), and whether what
// is lost can be rebuilt, which reads the good ones once more. Only reads.
#include <string>
#include <vector>

#include "core/piece_source.h"
#include "recovery/par2/set_repair.h"
#include "recovery/parity_data.h"

namespace vellisk {

struct PieceVerdict {
  std::string name;  // as the PAR2 data names it
  par2::PieceState state = par2::PieceState::Missing;
  std::string place;  // where it was found; empty when missing
};

struct SetVerdict {
  std::vector<PieceVerdict> pieces;  // by piece number
  std::vector<std::string> lost;
  par2::RebuildKind repair = par2::RebuildKind::NothingLost;  // what a rebuild would do
  std::size_t recoverable = 0;  // how many lost pieces the recovery slices at hand rebuild
  bool AllVerified() const { return lost.empty(); }
};

// `data.set` must be there.
SetVerdict VerifySet(PieceSource& source, const ParityData& data);

}  // namespace vellisk
