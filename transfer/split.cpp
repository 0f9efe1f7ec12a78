// The split: one file written as a piece set, disk by disk.
#include <limits>

#include "platform/exceptions.h"
#include "platform/files/files.h"
#include "platform/files/path_text.h"
#include "platform/scope_exit.h"
#include "transfer/check_result.h"
#include "transfer/messages.h"
#include "transfer/piece_naming.h"
#include "transfer/piece_transfer.h"
#include "transfer/transfer_text.h"

namespace vellisk {
namespace {

using Kind = TMsgDlgType;

// The header records sizes as signed 32-bit numbers.
constexpr std::int64_t kLargestFile = std::numeric_limits<std::int32_t>::max();

}  // namespace

TOutcome PieceTransfer::btnSaveClick() {
  if (FBusy) return ocRefused;
  FBusy = true;
  const ScopeExit notBusy([this] { FBusy = false; });
  if (const auto size = PieceSizeForIndex(FInputs.PieceSizeIndex())) PieceSize = *size;
  const std::string sourcePath = FInputs.SourcePath();
  if (!files::FileExists(sourcePath)) return Refuse(prSourceMissing, msg::kSourceMissing);
  return SaveFile(sourcePath);
}

TOutcome PieceTransfer::SaveFile(const std::string& sourcePath) {
  FDiskCount = 0;
  FTotal = 0;
  FFileName = files::ExtractFileName(sourcePath);
  const auto found = files::FindFirst(sourcePath);
  // gone since the click handler looked
  if (!found) return Refuse(prSourceMissing, msg::kSourceMissing);
  if (found->Size > kLargestFile) return Refuse(prSourceTooLarge, msg::kSourceTooLarge);
  // A name is recorded only when the restore gives it back unchanged; a cut or
  // changed name would make a set that cannot be restored.
  const RecordedName name = RecordName(FFileName, FHeaderCodePage);
  if (name.refusal != NameRefusal::None) return RefuseName(name.refusal);
  Header = TPieceHeader{};
  Header.FileName = name.stored;
  Header.FileSize = static_cast<std::int32_t>(found->Size);
  Header.Mark = kHeaderMark;
  Header.FileDate = files::FileAge(sourcePath);
  Header.PieceSize = PieceSize;
  Notice(prDisksNeeded, Numbered(PieceCount(Header.FileSize, PieceSize), msg::kDisksNeeded),
         Kind::mtConfirmation);

  AllocateBuffer();
  const ScopeExit freeBuffer([this] { FBuffer.reset(); });
  FInPath = sourcePath;
  FInHandle = files::UniqueFile(files::FileOpen(sourcePath));
  if (!FInHandle) throw EFOpenError(WithPath(msg::kCannotOpen, sourcePath));
  FStop = false;
  const ScopeExit closeSource([this] { FInHandle.reset(); });
  while (!FStop) {
    if (Ask(prInsertDisk, Numbered(FDiskCount + 1, msg::kInsertDisk), Kind::mtConfirmation) !=
        mrYes) {
      Stop(ocDeclined);
    } else if (SaveDisk(PiecePath(FInputs.OutputDriveRoot(), FFileName, FDiskCount))) {
      ++FDiskCount;
    }
  }
  return FOutcome;
}

bool PieceTransfer::SaveDisk(const std::string& piecePath) {
  const TCheckResult check = CheckSaveTarget(piecePath);
  if (check == crAbort) Stop(ocDeclined);
  if (check != crProceed) return false;
  FPort.ProcessMessages();
  FOutPath = piecePath;
  FOutHandle = files::UniqueFile(files::FileCreate(piecePath));
  if (!FOutHandle) throw EFCreateError(WithPath(msg::kCannotCreate, piecePath));
  CopyResult result = CopyResult::Done;
  {
    const ScopeExit closePiece([this] { FOutHandle.reset(); });
    result = CopyToPiece();
    // The data must be on this disk before the next one is asked for.
    if (result == CopyResult::Done && !files::FileFlush(FOutHandle.get())) {
      result = CopyResult::WriteFailed;
    }
  }
  if (!EndOfPiece(result, prSourceGrew, msg::kSourceGrew)) return false;
  if (FReadCount < FReadAsked && FTotal < Header.FileSize) {
    // The source ended early; further disks would only get empty pieces.
    Stop(ocFailed);
    Notice(prSourceShrank, msg::kSourceShrank, Kind::mtError);
  }
  return true;
}

PieceTransfer::CopyResult PieceTransfer::CopyToPiece() {
  if (FDiskCount == 0) {
    const HeaderBytes header = Header.ToBytes();
    if (files::FileWrite(FOutHandle.get(), header.data(), BlockSize) != BlockSize) {
      return CopyResult::WriteFailed;
    }
  }
  std::int64_t pieceCount = 0;
  const CopyResult result = CopyBlocks(pieceCount, PieceSize);
  if (result != CopyResult::Done || FTotal != Header.FileSize) return result;
  return ReadPastTheEnd();
}

TOutcome PieceTransfer::RefuseName(NameRefusal refusal) {
  switch (refusal) {
    case NameRefusal::TooLong:
      return Refuse(prNameTooLong, msg::kNameTooLong);
    case NameRefusal::Reserved:
      return Refuse(prNameReserved, msg::kNameReserved);
    default:
      return Refuse(prNameUnrecordable, msg::kNameUnrecordable);
  }
}

TCheckResult PieceTransfer::CheckSaveTarget(const std::string& piecePath) {
  const std::int64_t free = files::DiskFree(piecePath);
  if (free < 0) return RetryOrAbort(prOutputError, msg::kOutputError);
  const std::int64_t needed = std::int64_t{PieceSize} + (FDiskCount == 0 ? BlockSize : 0);
  if (free < needed) {
    return RetryOrAbort(prNoSpace, msg::kNoSpaceBefore + std::to_string(free) + msg::kNoSpaceAfter);
  }
  if (files::FileExists(piecePath)) return RetryOrAbort(prPieceExists, msg::kPieceExists);
  return crProceed;
}

}  // namespace vellisk
