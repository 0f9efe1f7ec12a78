// The split: one file written as a piece set, disk by disk.
#include <utility>

#include "core/split_run.h"
#include "platform/exceptions.h"
#include "platform/files/files.h"
#include "platform/files/path_text.h"

namespace vellisk {
namespace {

using Kind = TMsgDlgType;

TReadBack ReadBackOf(TCompareResult result) {
  switch (result) {
    case TCompareResult::Differs:
      return rbDiffers;
    case TCompareResult::Short:
      return rbShort;
    case TCompareResult::Long:
      return rbLong;
    default:
      return rbUnreadable;
  }
}

}  // namespace

TOutcome SplitRun::Run(const std::string& sourcePath, int sizeIndex) {
  if (const auto size = PieceSizeForIndex(sizeIndex)) PieceSize = *size;
  if (!files::FileExists(sourcePath)) return RefuseSource(SplitRefusal::SourceMissing, sourcePath);
  return SaveFile(sourcePath);
}

TOutcome SplitRun::SaveFile(const std::string& sourcePath) {
  FTotal = 0;
  FSourcePath = sourcePath;
  FFileName = files::ExtractFileName(sourcePath);
  // Before the header takes the file's size and time: a write after this
  // look, even one while the file is opened, shows.
  if (FChoices.watchSource) FSourceStamp = files::StampOf(sourcePath);
  const SplitHeader made = HeaderForSplit(sourcePath, PieceSize, FHeaderCodePage);
  // gone since the click handler looked, too large, or a name not recordable
  if (made.refusal != SplitRefusal::None) return RefuseSource(made.refusal, sourcePath);
  Header = made.header;
  FPlan.emplace(Header, FFileName);
  if (!OnlyFitsTheSet()) return ocRefused;
  FDiskCount = FChoices.only.empty() ? 0 : FChoices.only.front() - 1;
  FTarget.PlanMade(*FPlan);
  // Every disk of the set, those that follow the pieces too.
  const std::int64_t disks = FPlan->Count() + (FEnd ? FEnd->DisksAfter(*FPlan) : 0);
  Notice(FPort, prDisksNeeded, Kind::mtConfirmation, {.pieces = disks, .path = sourcePath});

  FInHandle = FilePieceReader::Open(sourcePath, FIo);
  if (!FInHandle) throw EFOpenError(sourcePath, files::LastErrorText());
  FStop = false;
  while (!FStop) {
    if (!std::exchange(FDiskAtHand, false) && AskForDisk() != mrYes) {
      Stop(ocDeclined);
    } else if (SaveDisk(FTarget.Locate(FPlan->Piece(FDiskCount)))) {
      NextDisk();
    }
  }
  if (FOutcome == ocFinished && FEnd) FOutcome = FEnd->AfterLastPiece();
  return Announced();
}

bool SplitRun::OnlyFitsTheSet() {
  if (FChoices.only.empty() || FChoices.only.back() <= FPlan->Count()) return true;
  Refuse(prOnlyOutOfRange,
         {.disk = FChoices.only.back(), .pieces = FPlan->Count(), .path = FSourcePath});
  return false;
}

void SplitRun::NextDisk() {
  if (FChoices.only.empty()) {
    ++FDiskCount;
    return;
  }
  if (++FOnlyDone < FChoices.only.size()) {
    FDiskCount = FChoices.only[FOnlyDone] - 1;
    return;
  }
  // The file's last piece has said so already.
  if (FStop || EndsChanged()) return;
  Stop(ocFinished);
}

bool SplitRun::SaveDisk(const TargetPiece& piece) {
  const TCheckResult check = CheckSaveTarget(piece);
  if (check == crAbort) Stop(ocDeclined);
  if (check != crProceed) return false;
  FPort.ProcessMessages();
  LookAtSource();
  Opened<PieceWriter> made = FTarget.Create(piece);
  if (!made) throw EOpenedError<EFCreateError>(piece.place, made);
  std::unique_ptr<PieceWriter> out = std::move(made);
  if (FChoices.verify) out = Recorded(std::move(out));
  CopyResult result = CopyToPiece(*out, piece.piece.span);
  // The data must be on this disk before the next one is asked for.
  if (result.Done() && !out->Flush()) {
    result = CopyFailed(CopyStatus::WriteFailed, 0, out->Reason());
  }
  out.reset();
  // A disk written again after it failed to read back counts once.
  const std::int32_t disk = FDiskCount + 1;
  if (result.Done() && (FDisksWritten.empty() || FDisksWritten.back() != disk)) {
    FDisksWritten.push_back(disk);
  }
  LookAtSource();
  // A source that grew is reported below; its piece is not the disk's fault.
  const bool readBack = FChoices.verify && result.Done() && FTotal <= Header.FileSize;
  if (readBack && !Verified(piece)) return false;
  if (result.Done() && FTotal == Header.FileSize && EndsChanged()) return true;
  if (!EndOfPiece(result, prSourceGrew, FSourcePath, piece.place)) return false;
  if (result.ended && FTotal < Header.FileSize) {
    // The source ended early; further disks would only get empty pieces.
    Stop(ocFailed);
    Notice(FPort, prSourceShrank, Kind::mtError, {.path = FSourcePath});
  }
  return true;
}

// A piece written again, or one of the chosen disks, starts where the plan
// puts its data, not where the source was left.
CopyResult SplitRun::CopyToPiece(PieceWriter& out, const PieceSpan& span) {
  if (FTotal != span.fileOffset) {
    if (!FInHandle->Seek(span.fileOffset)) {
      return CopyFailed(CopyStatus::ReadFailed, 0, FInHandle->Reason());
    }
    FTotal = span.fileOffset;
  }
  if (span.headerBytes > 0) {
    const HeaderBytes header = Header.ToBytes();
    if (!out.Write(header.data(), BlockSize)) {
      return CopyFailed(CopyStatus::WriteFailed, 0, out.Reason());
    }
  }
  const CopyResult result = CopyData(*FInHandle, out, PieceSize);
  if (!result.Done() || FTotal != Header.FileSize) return result;
  return ReadPastTheEnd(*FInHandle);
}

bool SplitRun::Verified(const TargetPiece& piece) {
  std::unique_ptr<PieceReader> back = FTarget.ReadBack(piece);
  if (!back)
    back = std::make_unique<FailedPieceReader>(fat::FatReason{fat::FatFault::PieceCannotBeOpened});
  const PieceComparison compared = ComparePiece(*back, FWritten->Bytes());
  if (compared.result == TCompareResult::Same) {
    FPort.PieceVerified(FDiskCount + 1, piece.place);
    return true;
  }
  ReportMismatch(piece, compared);
  if (Ask(FPort, prVerifyRetry, Kind::mtWarning, {.disk = FDiskCount + 1, .path = piece.place}) ==
      mrYes) {
    FDiskAtHand = true;
    return false;
  }
  Stop(ocFailed);
  Notice(FPort, prCancelled, Kind::mtWarning);
  return false;
}

// The piece's bytes are kept as they are written, so that the disk is read
// once more and the source not at all; a piece is at most one header and
// the largest piece size.
std::unique_ptr<PieceWriter> SplitRun::Recorded(std::unique_ptr<PieceWriter> out) {
  if (!FWritten) FWritten.emplace(static_cast<std::size_t>(BlockSize) + PieceSize);
  FWritten->Clear();
  return std::make_unique<RecordingWriter>(std::move(out), *FWritten);
}

void SplitRun::ReportMismatch(const TargetPiece& piece, const PieceComparison& compared) {
  Notice(FPort, prVerifyFailed, Kind::mtWarning,
         {.disk = FDiskCount + 1,
          .path = piece.place,
          .reason = compared.failure,
          .fat = compared.why,
          .offset = compared.offset,
          .readBack = ReadBackOf(compared.result)});
}

// Looked at before each disk reads the file and after it: a change seen
// may have come before any disk written so far read its bytes, while the
// disks that read after the look read the file as it is now. The first disk
// always goes again, its header holding the file's time and size.
void SplitRun::LookAtSource() {
  if (!FChoices.watchSource) return;
  const std::optional<files::FileStamp> now = files::StampOf(FSourcePath);
  if (now && now == FSourceStamp) return;
  FSizeChanged = FSizeChanged || !now || !FSourceStamp || now->size != FSourceStamp->size;
  FSourceStamp = now;
  FDisksStale = FDisksWritten;
  if (FDisksStale.empty() || FDisksStale.front() != 1) FDisksStale.insert(FDisksStale.begin(), 1);
}

// A changed size changes the header and the number of pieces: no choice of
// disks mends that.
bool SplitRun::EndsChanged() {
  if (FDisksStale.empty()) return false;
  Stop(ocFailed);
  if (FSizeChanged) {
    Notice(FPort, prSourceChanged, Kind::mtError, {.path = FSourcePath});
    return true;
  }
  Notice(FPort, prSourceChanged, Kind::mtError, {.path = FSourcePath, .disks = FDisksStale});
  return true;
}

TOutcome SplitRun::RefuseSource(SplitRefusal refusal, const std::string& sourcePath) {
  switch (refusal) {
    case SplitRefusal::SourceTooLarge:
      return Refuse(prSourceTooLarge, {.path = sourcePath});
    case SplitRefusal::NameTooLong:
      return Refuse(prNameTooLong);
    case SplitRefusal::NameReserved:
      return Refuse(prNameReserved);
    case SplitRefusal::NameUnrecordable:
      return Refuse(prNameUnrecordable);
    default:
      return Refuse(prSourceMissing, {.path = sourcePath});
  }
}

TCheckResult SplitRun::CheckSaveTarget(const TargetPiece& piece) {
  const TPromptData about{.disk = FDiskCount + 1, .path = piece.place};
  const FreeBytes free = FTarget.FreeSpace(piece);
  if (!free.bytes) {
    TPromptData unusable = about;
    unusable.reason = free.failure;
    unusable.fat = free.fat;
    return RetryOrAbort(prOutputError, unusable);
  }
  const std::int64_t needed =
      std::int64_t{PieceSize} + (FDiskCount == 0 ? BlockSize : 0) + FTarget.BesideBytes(piece);
  if (*free.bytes < needed) {
    TPromptData space = about;
    space.freeBytes = *free.bytes;
    space.neededBytes = needed;
    return RetryOrAbort(prNoSpace, space);
  }
  if (FTarget.PieceExists(piece)) return RetryOrAbort(prPieceExists, about);
  return crProceed;
}

}  // namespace vellisk
