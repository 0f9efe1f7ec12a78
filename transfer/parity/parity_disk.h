#pragma once
// The disk after the last piece: the PAR2 index (NAME.par2) and the recovery
// file (NAME.vol0+1.par2), asked for with the same question as a piece, with
// the next number, and checked as a piece's disk is.
#include <cstdint>
#include <string>

#include "transfer/par2/set_writer.h"
#include "transfer/piece_target.h"
#include "transfer/transfer_port.h"

namespace vellisk {

struct ParityFile {
  std::string name;
  par2::Bytes bytes;
};

struct ParityFiles {
  ParityFile index;
  ParityFile recovery;
};

ParityFiles MakeParityFiles(const par2::SetWriter& writer, const std::string& stem);

// Asks for disk `disk`, writes both files onto it and says "finished";
// EFCreateError when a file cannot be created, as for a piece.
TOutcome WriteParityDisk(TransferPort& port, PieceTarget& target, const ParityFiles& files,
                         std::int32_t disk);

}  // namespace vellisk
