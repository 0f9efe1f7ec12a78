#pragma once
// The disk after the last piece: the PAR2 index (NAME.par2) and the recovery
// file (NAME.vol0+1.par2), asked for with the same question as a piece, with
// the next number, and checked as a piece's disk is.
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

// The index and the recovery file; or, `together`, one file under the
// index's name that holds both, for a target that makes a disk of each file
// (new images), so that the recovery data takes one disk there too.
ParityFiles MakeParityFiles(const par2::SetWriter& writer, const std::string& stem,
                            bool together = false);

// Asks for disk `disk`, writes both files onto it and says "finished";
// EFCreateError when a file cannot be created, as for a piece.
TOutcome WriteParityDisk(TransferPort& port, PieceTarget& target, const ParityFiles& files,
                         std::int32_t disk);

}  // namespace vellisk
