#include "transfer/piece_transfer.h"

#include <algorithm>
#include <limits>

#include "platform/files/files.h"
#include "platform/files/native_text.h"
#include "transfer/check_result.h"
#include "transfer/messages.h"
#include "transfer/transfer_text.h"

namespace vellisk {

PieceTransfer::PieceTransfer(TransferPort& port, TransferInputs& inputs)
    : FPort(port), FInputs(inputs) {}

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

PieceTransfer::CopyResult PieceTransfer::CopyBlocks(std::int64_t& pieceCount, std::int64_t limit,
                                                    std::int64_t keepUpTo) {
  do {
    FReadCount = files::FileRead(FInHandle.Get(), FBuffer.get(), BlockSize);
    if (FReadCount < 0) return CopyResult::ReadFailed;
    const std::int32_t kept = KeptBytes(FReadCount, keepUpTo);
    FTotal += FReadCount;
    pieceCount += FReadCount;
    if (kept > 0 && files::FileWrite(FOutHandle.Get(), FBuffer.get(), kept) != kept) {
      return CopyResult::WriteFailed;
    }
    ShowProgress(pieceCount);
  } while (FReadCount == BlockSize && pieceCount < limit);
  return CopyResult::Done;
}

// The part of a block just read that fits below `keepUpTo` bytes in total.
std::int32_t PieceTransfer::KeptBytes(std::int32_t readCount, std::int64_t keepUpTo) const {
  const std::int64_t room = std::max<std::int64_t>(0, keepUpTo - FTotal);
  return static_cast<std::int32_t>(std::min<std::int64_t>(readCount, room));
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

void PieceTransfer::AllocateBuffer() {
  FBuffer = std::make_unique<std::uint8_t[]>(BlockSize);
}

}  // namespace vellisk
