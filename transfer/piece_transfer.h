#pragma once
// The split and the restore, with the transfer state they share. The window
// owns one instance and calls the two click handlers from its buttons.
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/files/native_text.h"
#include "platform/files/unique_file.h"
#include "transfer/check_result.h"
#include "transfer/piece_header.h"
#include "transfer/piece_naming.h"
#include "transfer/piece_source.h"
#include "transfer/transfer_port.h"

namespace vellisk {

class PieceTransfer {
 public:
  // Each read and write of file data moves at most `blocksPerMove` blocks of
  // BlockSize bytes. The window keeps one block; a front end on fast disks
  // takes more, which changes nothing but the number of calls.
  PieceTransfer(TransferPort& port, TransferInputs& inputs, std::int32_t blocksPerMove = 1);
  PieceTransfer(const PieceTransfer&) = delete;
  PieceTransfer& operator=(const PieceTransfer&) = delete;
  ~PieceTransfer();

  // Each runs to its end, talking through the port, and says how it ended (a
  // click while one runs is refused); EFOpenError and EFCreateError
  // (platform/exceptions.h) leave them for the default display.
  TOutcome btnSaveClick();
  TOutcome btnRestoreClick();

  // The restore reads its pieces through `source` instead of the disk in the
  // chosen drive. The source must outlive the restores that use it.
  void SetPieceSource(PieceSource& source) { FSource = &source; }

  // True while either procedure runs. The procedures share one state, so a
  // click that arrives meanwhile (the window pumps messages between pieces)
  // is ignored.
  bool Busy() const;

  // The code page of the header's name (POSIX; see native_text.h).
  void UseHeaderCodePage(std::string codePage) { FHeaderCodePage = std::move(codePage); }

  // The header and piece size of the last set written or read.
  const TPieceHeader& CurrentHeader() const { return Header; }
  std::int32_t CurrentPieceSize() const { return PieceSize; }

 private:
  enum class CopyResult { Done, ReadFailed, WriteFailed };

  TOutcome SaveFile(const std::string& sourcePath);
  bool SaveDisk(const std::string& piecePath);
  TCheckResult CheckSaveTarget(const std::string& piecePath);
  CopyResult CopyToPiece();
  TOutcome RefuseName(NameRefusal refusal);

  bool ReadHeader(const std::string& firstPiecePath);
  TOutcome RestoreFile(const std::string& targetPath);
  bool RestoreDisk(const std::string& pieceName);
  TCheckResult CheckRestoreSource(const std::optional<std::string>& piecePlace);
  PieceSpan ExpectedSpan() const;
  CopyResult CopyFromPiece(std::int64_t& pieceCount);
  bool TargetIsAPiece(const std::string& targetPath) const;

  TModalResult Ask(TPrompt prompt, const std::string& text, TMsgDlgType kind);
  void Notice(TPrompt prompt, const std::string& text, TMsgDlgType kind);
  // A warning that ends the procedure before anything is written.
  TOutcome Refuse(TPrompt prompt, const std::string& text);
  TCheckResult RetryOrAbort(TPrompt prompt, const std::string& question);
  // Ends the disk loop, remembering how.
  void Stop(TOutcome outcome);
  void ReportFailure(CopyResult result);
  // Moves blocks from FInHandle to FOutHandle until a short read, or until
  // the piece count reaches `limit`.
  CopyResult CopyBlocks(std::int64_t& pieceCount, std::int64_t limit);
  // One read and write of whole blocks: as many as a move holds and `left`
  // bytes still need.
  CopyResult MoveBlocks(std::int64_t& pieceCount, std::int64_t left);
  CopyResult ReadPastTheEnd();
  // After a piece: stops on a failed copy (false), else announces the end of
  // the file or more data than the header records.
  bool EndOfPiece(CopyResult result, TPrompt overrun, const char* overrunText);
  void ShowProgress(std::int64_t pieceCount);
  void AllocateBuffer();
  // Read into FBuffer, or move to FOutHandle, from the restore's piece while
  // one is open, else from FInHandle.
  std::int32_t ReadIn(std::int32_t count);
  files::TMoveResult MoveIn(std::int32_t count);

  TransferPort& FPort;
  TransferInputs& FInputs;
  std::unique_ptr<PieceSource> FDriveSource;
  PieceSource* FSource;
  const std::int32_t FMoveSize;  // bytes, a whole number of blocks
  bool FBusy = false;

  // Shared by both procedures. Held per instance rather than per program so that
  // every owner (the window, the command line, each test) has its own set.
  // PieceSize starts at the size list's first entry and only ever takes
  // positive values, so that no split can divide by zero.
  TPieceHeader Header;
  std::int32_t PieceSize = 1410 * 1024;
  std::string FHeaderCodePage = files::kHeaderCodePage;

  // Transfer state. FFileName holds the bare name of the file being split or
  // restored. FTotal is 64-bit so that a source growing past 2 GiB while it is
  // read cannot overflow the count.
  std::string FFileName;
  // The restore's first piece as found on the disk; the later pieces are
  // named after it.
  std::string FPieceName;
  std::unique_ptr<std::uint8_t[]> FBuffer;  // FMoveSize bytes
  std::int32_t FReadCount = 0;
  // What the last read asked for; FReadCount below it means the source ended.
  std::int32_t FReadAsked = 0;
  files::UniqueFile FInHandle;
  std::unique_ptr<PieceReader> FInPiece;  // the piece being read by the restore
  // Whether the source stood in for bytes that a piece lacked: such a file is
  // not the original, so it is neither called finished nor given its time.
  bool FMadeUp = false;
  files::UniqueFile FOutHandle;
  std::int32_t FDiskCount = 0;
  bool FStop = false;
  TOutcome FOutcome = ocFinished;  // how the disk loop ended, once FStop is set
  std::int64_t FTotal = 0;
  // Paths of the two open files, for the read and write failure messages.
  std::string FInPath;
  std::string FOutPath;
};

}  // namespace vellisk
