#pragma once
// The disks after the last piece, as the recovery layout plans them, so
// that a lost recovery disk costs one slice at most. Each is asked for with
// the same question as a piece, with the next number, and checked as a
// piece's disk is.
#include <cstdint>
#include <string>
#include <vector>

#include "core/piece_target.h"
#include "core/transfer_port.h"
#include "recovery/par2/set_writer.h"
#include "recovery/recovery_layout.h"

namespace vellisk {

struct ParityFile {
  std::string name;
  par2::Bytes bytes;
};

using ParityFiles = std::vector<ParityFile>;

// The files of recovery disk `index` (from 0, below layout.Disks()). While
// every recovery disk is described, the first holds the index (NAME.par2)
// and the first recovery file (NAME.vol0+1.par2), or, `together` (one file
// per disk, for a target that makes a disk of each file: new images), the
// first recovery file under the index's name, which describes the set as
// the index does. `pieces`: the plan's, in its order.
ParityFiles MakeParityDisk(const par2::SetWriter& writer, const std::string& stem,
                           const RecoveryLayout& layout, std::span<const par2::PieceFile> pieces,
                           std::int32_t index, bool together = false);
// The layout of old: every recovery disk described.
ParityFiles MakeParityDisk(const par2::SetWriter& writer, const std::string& stem,
                           std::uint32_t index, bool together = false);

// Asks for disk `disk` and writes the files onto it; EFCreateError when a
// file cannot be created, as for a piece.
TOutcome WriteParityDisk(TransferPort& port, PieceTarget& target, const ParityFiles& files,
                         std::int32_t disk);

}  // namespace vellisk
