#pragma once
// The restore as one procedure: the request names the SOURCEs, the folder
// and the choices; the procedure opens the SOURCEs and assembles the checking
// against PAR2 data, the salvage and the recovery disks, runs the disk loop
// and says how it ended and what was lost.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/piece_header.h"
#include "core/sources/open_source.h"
#include "core/sources/salvage.h"
#include "core/transfer_port.h"
#include "engine/folders.h"
#include "engine/run_port.h"
#include "platform/files/native_text.h"

namespace vellisk::engine {

struct RestoreRequest {
  // Drives (folders where a disk is mounted), image files or devices; with
  // several, each piece is taken from whichever holds it.
  std::vector<std::string> sources;
  std::string folder;  // made when missing
  // Ask for the first recovery disk after the last piece even when nothing
  // was left out, and check every piece.
  bool recoveryDisk = false;
  // No one answers at the drive: what the SOURCEs list is all there is.
  bool unattended = false;
  // Zeros for what a piece lacks, and the ranges listed in the result.
  bool salvage = false;
  std::string codePage = files::kHeaderCodePage;
  std::int32_t blocksPerMove = 1;  // of BlockSize bytes per read and write
};

enum class RestoreHalt { None, SourceUnreadable, FolderUnready };

struct RestoreResult {
  TOutcome outcome = ocRefused;
  RestoreHalt halt = RestoreHalt::None;
  SourceFailure sourceFailure;  // SourceUnreadable: why
  FolderReadiness folder;       // FolderUnready
  std::exception_ptr failure;   // the exception that ended the run
  // Salvaging: the ranges of the file written as zeros, in order.
  std::vector<MissingRange> missing;
  // The header and piece size of the set read.
  TPieceHeader header;
  std::int32_t pieceSize = 0;
};

RestoreResult Restore(const RestoreRequest& request, TransferPort& questions,
                      RunPort& run = SilentRun());

}  // namespace vellisk::engine
