#include "transfer/piece_transfer.h"

#include <algorithm>
#include <limits>

#include "platform/files/files.h"
#include "platform/files/native_text.h"
#include "transfer/check_result.h"
#include "transfer/drive_source.h"
#include "transfer/messages.h"
#include "transfer/transfer_text.h"

namespace vellisk {
namespace {

// 16 MiB: far beyond what pays, and well inside a 32-bit count.
constexpr std::int32_t kMostBlocksPerMove = 16 * 1024;

}  // namespace

PieceTransfer::PieceTransfer(TransferPort& port, TransferInputs& inputs, std::int32_t blocksPerMove)
    : FPort(port),
      FInputs(inputs),
      FDriveSource(std::make_unique<DriveSource>(inputs)),
      FSource(FDriveSource.get()),
      FMoveSize(std::clamp(blocksPerMove, 1, kMostBlocksPerMove) * BlockSize) {}

PieceTransfer::~PieceTransfer() = default;

bool PieceTransfer::Busy() const {
  return FBusy;
}

TModalResult PieceTransfer::Ask(TPrompt prompt, const std::string& text, TMsgDlgType kind) {
  return FPort.MessageDlg(text, kind, TMsgDlgButtons::mbYesNo, prompt);
}

void PieceTransfer::Notice(TPrompt prompt, const std::string& text, TMsgDlgType kind) {
  FPort.MessageDlg(text, kind, TMsgDlgButtons::mbOK, prompt);
}

TOutcome PieceTransfer::Refuse(TPrompt prompt, const std::string& text) {
  Notice(prompt, text, TMsgDlgType::mtWarning);
  return ocRefused;
}

TCheckResult PieceTransfer::RetryOrAbort(TPrompt prompt, const std::string& question) {
  return Ask(prompt, question, TMsgDlgType::mtWarning) == mrNo ? crAbort : crRetry;
}

void PieceTransfer::Stop(TOutcome outcome) {
  FStop = true;
  FOutcome = outcome;
}

void PieceTransfer::ReportFailure(CopyResult result) {
  const bool reading = result == CopyResult::ReadFailed;
  Notice(reading ? prCannotRead : prCannotWrite,
         WithPath(reading ? msg::kCannotRead : msg::kCannotWrite, reading ? FInPath : FOutPath),
         TMsgDlgType::mtError);
}

PieceTransfer::CopyResult PieceTransfer::CopyBlocks(std::int64_t& pieceCount, std::int64_t limit) {
  do {
    const CopyResult result = MoveBlocks(pieceCount, limit - pieceCount);
    if (result != CopyResult::Done) return result;
    ShowProgress(pieceCount);
  } while (FReadCount == FReadAsked && pieceCount < limit);
  return CopyResult::Done;
}

// A piece ends only at a block boundary, as it does when every move is one
// block, so the blocks per move never change where a piece ends. A limit
// inside a block (the restore's FileSize) ends the move there.
PieceTransfer::CopyResult PieceTransfer::MoveBlocks(std::int64_t& pieceCount, std::int64_t left) {
  const std::int64_t blocksLeft = left / BlockSize + (left % BlockSize != 0 ? 1 : 0);
  const std::int64_t blocks = std::min<std::int64_t>(FMoveSize / BlockSize, blocksLeft);
  FReadAsked = static_cast<std::int32_t>(std::min(blocks * BlockSize, left));
  const files::TMoveResult moved = MoveIn(FReadAsked);
  FReadCount = moved.read;
  if (FReadCount < 0) return CopyResult::ReadFailed;
  FTotal += FReadCount;
  pieceCount += FReadCount;
  return moved.written ? CopyResult::Done : CopyResult::WriteFailed;
}

// After the last byte the header promises, one more read must find the end of
// what is read (the split's source, the restore's piece). Whatever it finds is
// counted in FTotal, never written, and so shows as more data than the header
// records.
PieceTransfer::CopyResult PieceTransfer::ReadPastTheEnd() {
  FReadAsked = BlockSize;
  FReadCount = ReadIn(FReadAsked);
  if (FReadCount < 0) return CopyResult::ReadFailed;
  FTotal += FReadCount;
  return CopyResult::Done;
}

bool PieceTransfer::EndOfPiece(CopyResult result, TPrompt overrun, const char* overrunText) {
  if (result != CopyResult::Done) {
    Stop(ocFailed);
    ReportFailure(result);
    return false;
  }
  if (FTotal == Header.FileSize) {
    Stop(ocFinished);
    Notice(prFinished, msg::kFinished, TMsgDlgType::mtConfirmation);
  }
  if (FTotal > Header.FileSize) {
    Stop(ocFailed);
    Notice(overrun, overrunText, TMsgDlgType::mtError);
  }
  return true;
}

void PieceTransfer::ShowProgress(std::int64_t pieceCount) {
  const auto shown = std::min<std::int64_t>(pieceCount, std::numeric_limits<std::int32_t>::max());
  FPort.PieceProgress(static_cast<std::int32_t>(shown), PieceSize);
}

std::int32_t PieceTransfer::ReadIn(std::int32_t count) {
  if (FInPiece) return FInPiece->Read(FBuffer.get(), count);
  return files::FileRead(FInHandle.get(), FBuffer.get(), count);
}

// A piece that is no file of its own (one inside a disk image, or bytes its
// source stands in with) is read and written here; files move by FileMove.
files::TMoveResult PieceTransfer::MoveIn(std::int32_t count) {
  const files::FileHandle in = FInPiece ? FInPiece->File() : FInHandle.get();
  if (in >= 0) return files::FileMove(in, FOutHandle.get(), FBuffer.get(), count);
  files::TMoveResult moved{FInPiece->Read(FBuffer.get(), count), true};
  if (moved.read > 0) {
    moved.written = files::FileWrite(FOutHandle.get(), FBuffer.get(), moved.read) == moved.read;
  }
  return moved;
}

void PieceTransfer::AllocateBuffer() {
  FBuffer = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(FMoveSize));
}

}  // namespace vellisk
