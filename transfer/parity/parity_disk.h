#pragma once
// The disks after the last piece, one per recovery slice, so that a lost
// recovery disk costs one slice: the PAR2 index (NAME.par2) and the first
// recovery file (NAME.vol0+1.par2) on the first, the next recovery file on
// each further one. Each is asked for with the same question as a piece,
// with the next number, and checked as a piece's disk is.
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/par2/set_writer.h"
#include "transfer/piece_target.h"
#include "transfer/transfer_port.h"

namespace vellisk {

struct ParityFile {
  std::string name;
  par2::Bytes bytes;
};

using ParityFiles = std::vector<ParityFile>;

// The files of recovery disk `index` (from 0, below the writer's count of
// recovery slices). Or, `together`, one file per disk, for a target that
// makes a disk of each file (new images): on the first the index's name for
// the first recovery file, which describes the set as the index does.
ParityFiles MakeParityDisk(const par2::SetWriter& writer, const std::string& stem,
                           std::uint32_t index, bool together = false);

// Asks for disk `disk`, writes the files onto it and, when it is the `last`,
// says "finished"; EFCreateError when a file cannot be created, as for a piece.
TOutcome WriteParityDisk(TransferPort& port, PieceTarget& target, const ParityFiles& files,
                         std::int32_t disk, bool last = true);

}  // namespace vellisk
