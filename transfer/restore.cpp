// The restore: a piece set read back, disk by disk, into one file.
#include <algorithm>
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

}  // namespace

TOutcome PieceTransfer::btnRestoreClick() {
  if (FBusy) return ocRefused;
  FBusy = true;
  const ScopeExit notBusy([this] { FBusy = false; });
  if (Ask(prFirstDisk, msg::kFirstDisk, Kind::mtConfirmation) == mrNo) return ocDeclined;
  const auto first = FSource->FindFirstPiece();
  if (!first) return Refuse(prNoFirstPiece, msg::kNoFirstPiece);
  if (!ReadHeader(first->place)) return FOutcome;
  const auto name = RestoredName(Header.FileName, FHeaderCodePage);
  if (!name) return Refuse(prBadName, msg::kBadName);
  FFileName = *name;
  // The rest of the set lies next to the piece that was found, under its name:
  // the header's name leads to the same pieces when the set was written whole,
  // and to none when another program cut it.
  FPieceName = first->name;
  const std::string targetPath = FInputs.TargetFolder() + files::kPathDelim + FFileName;
  if (files::FileExists(targetPath)) return Refuse(prTargetExists, msg::kTargetExists);
  if (TargetIsAPiece(targetPath)) return Refuse(prTargetIsPiece, msg::kTargetIsPiece);
  PieceSize = Header.PieceSize;
  return RestoreFile(targetPath);
}

// A target named like one of the set's pieces, in the folder that holds them,
// would be read back into itself.
bool PieceTransfer::TargetIsAPiece(const std::string& targetPath) const {
  const auto number = PieceNumberOf(FFileName);
  return number && FSource->IsPiecePath(targetPath, PiecePath("", FPieceName, *number));
}

// Takes the header only when it is whole and its sizes make sense; nothing of
// an earlier header survives a refused one. False leaves in FOutcome why not.
bool PieceTransfer::ReadHeader(const std::string& firstPiecePath) {
  FInPath = firstPiecePath;
  FInPiece = FSource->Open(firstPiecePath, PieceSpan{.headerBytes = BlockSize});
  if (!FInPiece) throw EFOpenError(WithPath(msg::kCannotOpen, firstPiecePath));
  HeaderBytes bytes{};
  {
    const ScopeExit closePiece([this] { FInPiece.reset(); });
    FReadCount = FInPiece->Read(bytes.data(), BlockSize);
  }
  if (FReadCount < 0) {
    FOutcome = ocFailed;
    ReportFailure(CopyResult::ReadFailed);
    return false;
  }
  const TPieceHeader header = TPieceHeader::FromBytes(bytes);
  if (FReadCount < BlockSize || !header.SizesMakeSense()) {
    FOutcome = Refuse(prBadHeader, msg::kBadHeader);
    return false;
  }
  Header = header;
  return true;
}

TOutcome PieceTransfer::RestoreFile(const std::string& targetPath) {
  FDiskCount = 0;
  FTotal = 0;
  FMadeUp = false;
  AllocateBuffer();
  const ScopeExit freeBuffer([this] { FBuffer.reset(); });
  FOutPath = targetPath;
  FOutHandle = files::UniqueFile(files::FileCreate(targetPath));
  if (!FOutHandle) throw EFCreateError(WithPath(msg::kCannotCreate, targetPath));
  FStop = false;
  const ScopeExit closeTarget([this] {
    files::FileFlush(FOutHandle.get());
    if (!FMadeUp) files::FileSetDate(FOutHandle.get(), Header.FileDate);
    FOutHandle.reset();
  });
  while (!FStop) {
    if (FDiskCount != 0 && Ask(prInsertDisk, Numbered(FDiskCount + 1, msg::kInsertDisk),
                               Kind::mtConfirmation) != mrYes) {
      Stop(ocDeclined);
      Notice(prCancelled, msg::kCancelled, Kind::mtWarning);
      break;
    }
    if (RestoreDisk(PiecePath("", FPieceName, FDiskCount))) ++FDiskCount;
  }
  return FOutcome;
}

bool PieceTransfer::RestoreDisk(const std::string& pieceName) {
  const auto piecePlace = FSource->FindPiece(pieceName);
  const TCheckResult check = CheckRestoreSource(piecePlace);
  if (check == crAbort) {
    Stop(ocDeclined);
    Notice(prCancelled, msg::kCancelled, Kind::mtWarning);
  }
  if (check != crProceed) return false;
  FPort.ProcessMessages();
  std::int64_t pieceCount = 0;
  FInPath = *piecePlace;
  FInPiece = FSource->Open(FInPath, ExpectedSpan());
  if (!FInPiece) throw EFOpenError(WithPath(msg::kCannotOpen, FInPath));
  const files::FileHandle pieceFile = FInPiece->File();
  if (pieceFile >= 0 && files::SameFile(pieceFile, FOutHandle.get())) {  // reached through a link
    FInPiece.reset();
    Stop(ocFailed);
    Notice(prTargetIsPiece, msg::kTargetIsPiece, Kind::mtWarning);
    return false;
  }
  CopyResult result = CopyResult::Done;
  {
    const ScopeExit closePiece([this] {
      FMadeUp = FMadeUp || FInPiece->MadeUp();
      FInPiece.reset();
    });
    result = CopyFromPiece(pieceCount);
  }
  // "Finished" promises the data is on the disk.
  if (result == CopyResult::Done && FTotal == Header.FileSize &&
      !files::FileFlush(FOutHandle.get())) {
    result = CopyResult::WriteFailed;
  }
  // Made-up bytes complete the file's length, not the file.
  if (result == CopyResult::Done && FMadeUp && FTotal == Header.FileSize) {
    Stop(ocSalvaged);
    return true;
  }
  if (!EndOfPiece(result, prRestoreOverrun, msg::kRestoreOverrun)) return false;
  if (!FStop && pieceCount != PieceSize) {
    Stop(ocFailed);
    Notice(prPieceSizeError, msg::kPieceSizeError, Kind::mtError);
  }
  return true;
}

PieceTransfer::CopyResult PieceTransfer::CopyFromPiece(std::int64_t& pieceCount) {
  if (FDiskCount == 0) {  // pass over the header
    FReadCount = FInPiece->Read(FBuffer.get(), BlockSize);
    if (FReadCount < 0) return CopyResult::ReadFailed;
  }
  // A piece is read to its end, whatever its length: the sizes are judged
  // after. But the target never takes bytes beyond FileSize; what the piece
  // holds past that is only found, an overrun.
  const CopyResult result = CopyBlocks(pieceCount, Header.FileSize - FTotal);
  if (result != CopyResult::Done || FTotal != Header.FileSize) return result;
  return ReadPastTheEnd();
}

TCheckResult PieceTransfer::CheckRestoreSource(const std::optional<std::string>& piecePlace) {
  if (piecePlace) return crProceed;
  return RetryOrAbort(prPieceMissing, msg::kPieceMissing);
}

// The piece about to be read: its number, header, the data it should hold and
// where that goes in the file.
PieceSpan PieceTransfer::ExpectedSpan() const {
  const std::int64_t left = std::max<std::int64_t>(0, Header.FileSize - FTotal);
  return {.number = FDiskCount,
          .headerBytes = FDiskCount == 0 ? BlockSize : 0,
          .dataBytes = std::min<std::int64_t>(PieceSize, left),
          .fileOffset = FTotal};
}

}  // namespace vellisk
