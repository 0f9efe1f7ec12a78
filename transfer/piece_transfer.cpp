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

PieceTransfer::PieceTransfer(TransferPort& port, TransferInputs& inputs)
    : FPort(port),
      FInputs(inputs),
      FDriveSource(std::make_unique<DriveSource>(inputs)),
      FSource(FDriveSource.get()) {}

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
    FReadCount = ReadIn(FBuffer.get(), BlockSize);
    if (FReadCount < 0) return CopyResult::ReadFailed;
    FTotal += FReadCount;
    pieceCount += FReadCount;
    if (FReadCount > 0 &&
        files::FileWrite(FOutHandle.Get(), FBuffer.get(), FReadCount) != FReadCount) {
      return CopyResult::WriteFailed;
    }
    ShowProgress(pieceCount);
  } while (FReadCount == BlockSize && pieceCount < limit);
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

std::int32_t PieceTransfer::ReadIn(void* buffer, std::int32_t count) {
  if (FInPiece) return FInPiece->Read(buffer, count);
  return files::FileRead(FInHandle.Get(), buffer, count);
}

void PieceTransfer::AllocateBuffer() {
  FBuffer = std::make_unique<std::uint8_t[]>(BlockSize);
}

}  // namespace vellisk
