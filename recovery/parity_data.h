#pragma once
// The PAR2 data of one piece set (NAME.par2, NAME.vol0+1.par2 and any
// further recovery files NAME.volA+B.par2) as the sources hold it, read and
// checked packet by packet.
#include <memory>
#include <string>
#include <vector>

#include "core/piece_source.h"
#include "recovery/par2/recovery_set.h"
#include "recovery/par2/set_reader.h"
#include "recovery/recovery_note.h"

namespace vellisk {

struct ParityData {
  std::string stem;
  std::vector<std::string> places;  // the PAR2 files read, as messages show them
  // Nothing when no PAR2 file was found, or none that describes the set.
  std::unique_ptr<par2::RecoverySet> set;
  // Why the files found are not used, or the damage passed over.
  ParityTrouble trouble;
  bool Found() const { return !places.empty(); }
};

// Looks for NAME.par2, NAME.volA+B.par2, NAME.partK.par2 and NAME.copyK.par2
// (any letter case) in `source`.
// PAR2 files that name none of the pieces NAME.000, NAME.001, ... count as
// not found.
ParityData LoadParity(PieceSource& source, const std::string& stem);

// The same in two steps, for PAR2 files that come on several disks in turn:
// the files `source` holds now read into `reader`, which may hold those of
// other disks already (how many were read), and the set assembled from all
// of them, which hands over the recovery slices read so far.
std::size_t GatherParity(PieceSource& source, ParityData& data, par2::SetReader& reader);
void AssembleParity(ParityData& data, par2::SetReader& reader);

// NAME for each PAR2 file NAME.par2 or NAME.volA+B.par2 that `source` lists,
// each once.
std::vector<std::string> ParityStems(PieceSource& source);

// The set's file of that name, whatever its letter case; nothing when none.
const par2::FileEntry* FindEntry(const par2::RecoverySet& set, const std::string& name);

// A piece as a source gives it, up to `limit` bytes, and why reading stopped
// short (empty when it did not).
struct PieceBytes {
  par2::Bytes bytes;
  bool opened = true;
  std::string failure;
  bool Failed() const { return !opened || !failure.empty(); }
};
PieceBytes ReadWhole(PieceSource& source, const FoundPiece& found, std::uint64_t limit);

}  // namespace vellisk
