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

int PieceTransfer::Ask(const std::string& text, TMsgDlgType kind) {
  return FPort.MessageDlg(text, kind, TMsgDlgButtons::mbYesNo);
}

void PieceTransfer::Notice(const std::string& text, TMsgDlgType kind) {
  FPort.MessageDlg(text, kind, TMsgDlgButtons::mbOK);
}

int PieceTransfer::RetryOrAbort(const std::string& question) {
  return Ask(question, TMsgDlgType::mtWarning) == mrNo ? crAbort : crRetry;
}

void PieceTransfer::ReportFailure(CopyResult result) {
  const bool reading = result == CopyResult::ReadFailed;
  Notice(WithPath(reading ? msg::kCannotRead : msg::kCannotWrite, reading ? FInPath : FOutPath),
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

bool PieceTransfer::EndOfPiece(CopyResult result, const char* overrunText) {
  if (result != CopyResult::Done) {
    FStop = true;
    ReportFailure(result);
    return false;
  }
  if (FTotal == Header.FileSize) {
    FStop = true;
    Notice(msg::kFinished, TMsgDlgType::mtConfirmation);
  }
  if (FTotal > Header.FileSize) {
    FStop = true;
    Notice(overrunText, TMsgDlgType::mtError);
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
