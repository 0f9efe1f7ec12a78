// The split: one file written as a piece set, disk by disk.
#include <limits>

#include "platform/exceptions.h"
#include "platform/files/files.h"
#include "platform/files/path_text.h"
#include "platform/scope_exit.h"
#include "transfer/messages.h"
#include "transfer/piece_transfer.h"
#include "transfer/split_run.h"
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
  // A guard and not a plain assignment at the end, because SaveFile and SaveDisk throw when a file
  // cannot be opened or created; FBusy would then stay set and refuse each later click.
  const ScopeExit notBusy([this] { FBusy = false; });
  return SplitRun(Setting(), *FTarget).btnSaveClick();
}

TOutcome SplitRun::btnSaveClick() {
  // An index that stands for no size leaves PieceSize as it was.
  if (const auto size = PieceSizeForIndex(FInputs.PieceSizeIndex())) PieceSize = *size;
  const std::string sourcePath = FInputs.SourcePath();
  if (!files::FileExists(sourcePath)) {
    return Refuse(prSourceMissing, msg::kSourceMissing, {.path = sourcePath});
  }
  return SaveFile(sourcePath);
}

TOutcome SplitRun::SaveFile(const std::string& sourcePath) {
  FDiskCount = 0;
  FTotal = 0;
  FSourcePath = sourcePath;
  FFileName = files::ExtractFileName(sourcePath);
  // Must come before the plan, which is built from the filled Header.
  if (!FillHeader(sourcePath)) return FRefusal;
  FPlan.emplace(Header, FFileName);
  Notice(prDisksNeeded, Numbered(FPlan->Count(), msg::kDisksNeeded), Kind::mtConfirmation,
         {.pieces = FPlan->Count(), .path = sourcePath});

  FInHandle = FilePieceReader::Open(sourcePath, FIo);
  if (!FInHandle) throw EFOpenError(WithPath(msg::kCannotOpen, sourcePath));
  FStop = false;
  // FDiskCount moves on only when SaveDisk returns true. After a retry the same number is asked
  // for again, and Locate runs anew, since the disk may have been changed meanwhile.
  while (!FStop) {
    if (AskForDisk() != mrYes) {
      Stop(ocDeclined);
    } else if (SaveDisk(FTarget.Locate(FPlan->Piece(FDiskCount)))) {
      ++FDiskCount;
    }
  }
  return FOutcome;
}

// False (with FRefusal) when the file cannot be recorded.
bool SplitRun::FillHeader(const std::string& sourcePath) {
  const auto found = files::FindFirst(sourcePath);
  // gone since the click handler looked
  if (!found) {
    FRefusal = Refuse(prSourceMissing, msg::kSourceMissing, {.path = sourcePath});
    return false;
  }
  // Has to precede the cast to 32 bits below: 2,147,483,647 bytes still pass, 2,147,483,648 are
  // refused.
  if (found->Size > kLargestFile) {
    FRefusal = Refuse(prSourceTooLarge, msg::kSourceTooLarge, {.path = sourcePath});
    return false;
  }
  // A name is recorded only when the restore gives it back unchanged; a cut or
  // changed name would make a set that cannot be restored.
  const RecordedName name = RecordName(FFileName, FHeaderCodePage);
  if (name.refusal != NameRefusal::None) {
    FRefusal = RefuseName(name.refusal);
    return false;
  }
  Header = TPieceHeader{};
  Header.FileName = name.stored;
  Header.FileSize = static_cast<std::int32_t>(found->Size);
  Header.Mark = kHeaderMark;
  Header.FileDate = files::FileAge(sourcePath);
  Header.PieceSize = PieceSize;
  return true;
}

// True means that this piece is done and the count may move on; false means that the same piece is
// to be tried again or that the run has stopped.
bool SplitRun::SaveDisk(const TargetPiece& piece) {
  const TCheckResult check = CheckSaveTarget(piece);
  if (check == crAbort) Stop(ocDeclined);
  if (check != crProceed) return false;
  FPort.ProcessMessages();
  std::unique_ptr<PieceWriter> out = FTarget.Create(piece);
  if (!out) throw EFCreateError(WithPath(msg::kCannotCreate, piece.place));
  CopyResult result = CopyToPiece(*out);
  // The data must be on this disk before the next one is asked for.
  if (result.Done() && !out->Flush()) {
    result = {CopyStatus::WriteFailed, 0, true, out->Failure()};
  }
  // The writer is let go before EndOfPiece judges the result, so that it no longer holds the piece
  // when the next step begins.
  out.reset();
  if (!EndOfPiece(result, prSourceGrew, msg::kSourceGrew, FSourcePath, piece.place)) return false;
  // FileSize was taken before the copying began, so a file cut short since then shows here: with
  // 5,000 bytes recorded and the source ending at 3,000, the run fails.
  if (result.ended && FTotal < Header.FileSize) {
    // The source ended early; further disks would only get empty pieces.
    Stop(ocFailed);
    Notice(prSourceShrank, msg::kSourceShrank, Kind::mtError, {.path = FSourcePath});
  }
  return true;
}

// Only piece 0 carries the header, and it comes on top of PieceSize, which limits the file's data
// alone. CheckSaveTarget counts the space in the same way.
CopyResult SplitRun::CopyToPiece(PieceWriter& out) {
  if (FDiskCount == 0) {
    const HeaderBytes header = Header.ToBytes();
    if (!out.Write(header.data(), BlockSize)) {
      return {CopyStatus::WriteFailed, 0, true, out.Failure()};
    }
  }
  const CopyResult result = CopyData(*FInHandle, out, PieceSize);
  // Bytes left in the source are normal after a middle piece. Only once FTotal has reached
  // FileSize would a further byte mean that the file has grown, so only then is the source read
  // past the end.
  if (!result.Done() || FTotal != Header.FileSize) return result;
  return ReadPastTheEnd(*FInHandle);
}

// FillHeader calls this only for a refusal, so None does not reach the default case.
TOutcome SplitRun::RefuseName(NameRefusal refusal) {
  switch (refusal) {
    case NameRefusal::TooLong:
      return Refuse(prNameTooLong, msg::kNameTooLong);
    case NameRefusal::Reserved:
      return Refuse(prNameReserved, msg::kNameReserved);
    default:
      return Refuse(prNameUnrecordable, msg::kNameUnrecordable);
  }
}

TCheckResult SplitRun::CheckSaveTarget(const TargetPiece& piece) {
  const TPromptData about{.disk = FDiskCount + 1, .path = piece.place};
  const auto free = FTarget.FreeSpace(piece);
  // Free space is asked for first because a target may have no disk open: MediumTarget then gives
  // no number here, while its PieceExists would just say false and let the piece through.
  if (!free) return RetryOrAbort(prOutputError, msg::kOutputError, about);
  // A full piece is asked for even when less is left. With a PieceSize of 1,000,000 and 10 bytes
  // to go, the last disk still needs 1,000,000 free; exactly that much is enough. The sum is made
  // in 64 bits so that it cannot overflow.
  const std::int64_t needed = std::int64_t{PieceSize} + (FDiskCount == 0 ? BlockSize : 0);
  if (*free < needed) {
    TPromptData space = about;
    space.freeBytes = *free;
    space.neededBytes = needed;
    return RetryOrAbort(prNoSpace, msg::kNoSpaceBefore + std::to_string(*free) + msg::kNoSpaceAfter,
                        space);
  }
  // An existing piece is not overwritten: the user changes the disk or gives up.
  if (FTarget.PieceExists(piece)) return RetryOrAbort(prPieceExists, msg::kPieceExists, about);
  return crProceed;
}

}  // namespace vellisk
