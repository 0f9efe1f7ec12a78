#pragma once
// What a split run and a restore run share: their ports, the header and piece
// size that outlive them, the disk loop's state, and the one piece copy. A
// run is built for one press of a button and owns its files and buffer.
#include <cstdint>
#include <string>

#include "core/check_result.h"
#include "core/piece_copy.h"
#include "core/piece_header.h"
#include "core/transfer_port.h"
#include "platform/files/file_io.h"

namespace vellisk {

// What a run is handed by the object that builds it.
struct RunSetting {
  TransferPort& port;
  files::FileIo& io;
  std::int32_t moveBytes;
  // The header and piece size of the last set written or read, which both
  // procedures share and which keep their values after a run.
  TPieceHeader& Header;
  std::int32_t& PieceSize;
  const std::string& headerCodePage;
};

class TransferRun {
 protected:
  explicit TransferRun(const RunSetting& setting);

  // A warning that ends the procedure before anything is written.
  TOutcome Refuse(TPrompt prompt, TPromptData data = {});
  TCheckResult RetryOrAbort(TPrompt prompt, TPromptData data);
  TModalResult AskForDisk();  // prInsertDisk for the next disk
  // Ends the disk loop, remembering how.
  void Stop(TOutcome outcome);
  // "Cannot read" or "cannot write", naming the file that failed.
  void ReportFailure(const CopyResult& result, const std::string& readPlace,
                     const std::string& writePlace);
  // After a piece: stops on a failed copy (false), else at the end of the
  // file (announced later by Announced) or on more data than the header
  // records.
  bool EndOfPiece(const CopyResult& result, TPrompt overrun, const std::string& readPlace,
                  const std::string& writePlace);
  // The outcome, once nothing more is to be done: a finished one is
  // announced.
  TOutcome Announced();
  // Moves up to `limit` bytes of the piece, counting them in FTotal.
  CopyResult CopyData(PieceReader& in, PieceWriter& out, std::int64_t limit);
  // After the last byte the header promises, one more read must find the end
  // of what is read. Whatever it finds is counted in FTotal, never written,
  // and so shows as more data than the header records.
  CopyResult ReadPastTheEnd(PieceReader& in);

  TransferPort& FPort;
  files::FileIo& FIo;
  TPieceHeader& Header;
  std::int32_t& PieceSize;
  const std::string& FHeaderCodePage;
  PieceCopier FCopier;  // holds the buffer

  // The disk loop: FDiskCount disks finished (the number of the next piece);
  // FTotal file-data bytes read so far, 64-bit so that a source growing past
  // 2 GiB while it is read cannot overflow it.
  std::int32_t FDiskCount = 0;
  bool FStop = false;
  TOutcome FOutcome = ocFinished;  // how the loop ended, once FStop is set
  std::int64_t FTotal = 0;
};

}  // namespace vellisk
