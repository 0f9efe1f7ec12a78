// The restore: a piece set read back, disk by disk, into one file.
#include <algorithm>

#include "core/leave_out_reader.h"
#include "core/partial_restore.h"
#include "core/piece_census.h"
#include "core/piece_naming.h"
#include "core/restore_run.h"
#include "platform/exceptions.h"
#include "platform/files/files.h"
#include "platform/files/path_text.h"
#include "platform/scope_exit.h"

namespace vellisk {
namespace {

using Kind = TMsgDlgType;

}  // namespace

TOutcome RestoreRun::Run(const std::string& targetFolder) {
  if (Ask(FPort, prFirstDisk, Kind::mtConfirmation, {.disk = 1}) == mrNo) {
    return ocDeclined;
  }
  // When several match, the first that the directory lists.
  const std::vector<FoundPiece> first = FirstPieces(FSource);
  if (first.empty()) return Refuse(prNoFirstPiece);
  if (!ReadHeader(first.front())) return FOutcome;
  const auto name = RestoredName(Header.FileName, FHeaderCodePage);
  if (!name) return Refuse(prBadName);
  FFileName = *name;
  // The rest of the set lies next to the piece that was found, under its name:
  // the header's name leads to the same pieces when the set was written whole,
  // and to none when another program cut it.
  FPlan.emplace(Header, first.front().name);
  if (const auto most = NotASetOnTheseDisks(*FPlan, FSource)) {
    return Refuse(prBadHeader,
                  {.pieces = FPlan->Count(), .holdable = *most, .path = first.front().place});
  }
  const std::string targetPath = targetFolder + files::kPathDelim + FFileName;
  // A folder of that name would only stop the rename at the very end, after
  // the whole restore: the command line refuses it now.
  if (files::FileExists(targetPath) || (FThroughPart && files::AnythingAt(targetPath))) {
    return Refuse(prTargetExists, {.path = targetPath});
  }
  if (TargetIsAPiece(targetPath)) {
    return Refuse(prTargetIsPiece, {.path = targetPath});
  }
  PieceSize = Header.PieceSize;
  return RestoreFile(targetPath);
}

// A target named like one of the set's pieces, in the folder that holds them,
// would be read back into itself.
bool RestoreRun::TargetIsAPiece(const std::string& targetPath) const {
  const auto number = PieceNumberOf(FFileName);
  return number && FSource.HoldsAt(targetPath, FPlan->Piece(*number).name);
}

// Takes the header only when it is whole and its sizes make sense; nothing of
// an earlier header survives a refused one. False leaves in FOutcome why not.
bool RestoreRun::ReadHeader(const FoundPiece& firstPiece) {
  const Opened<PieceReader> reader = FSource.Open(firstPiece, PieceSpan{.headerBytes = BlockSize});
  if (!reader) throw EOpenedError<EFOpenError>(firstPiece.place, reader);
  const HeaderReading reading = ReadPieceHeader(*reader);
  if (reading.problem == HeaderProblem::ReadFailed) {
    FOutcome = ocFailed;
    CopyResult failed{CopyStatus::ReadFailed, reading.bytesRead, true, reading.failure};
    failed.unrebuilt = reader->Unrebuilt();
    ReportFailure(failed, firstPiece.place, {});
    return false;
  }
  if (!reading.Usable()) {
    FOutcome = Refuse(prBadHeader, {.path = firstPiece.place});
    return false;
  }
  Header = reading.header;
  FHeaderBytes = reading.bytes;
  return true;
}

TOutcome RestoreRun::RestoreFile(const std::string& targetPath) {
  FDiskCount = 0;
  FTotal = 0;
  FZeroFilled = false;
  FWholeBytes = 0;
  FOutPath = FThroughPart ? PartialPath(targetPath) : targetPath;
  if (!OpenTarget()) return FOutcome;
  FStop = false;
  try {
    const ScopeExit closeTarget([this] { CloseTarget(); });
    RestoreDisks();
  } catch (...) {
    // The error that ended the run follows; where its bytes are comes first.
    if (FThroughPart) {
      Notice(FPort, prPartialKept, Kind::mtWarning, {.path = FOutPath});
    }
    throw;
  }
  // Finished only once the file has its time and its name.
  if (FThroughPart) NamePartial(targetPath);
  return Announced();
}

bool RestoreRun::OpenTarget() {
  if (FThroughPart) return OpenPartial();
  FOutHandle = FileWriter::Create(FOutPath, FIo);
  if (!FOutHandle) throw EFCreateError(FOutPath, files::LastErrorText());
  return true;
}

// A .part of this set is gone on from after its whole pieces; one of
// anything else is left as it is.
bool RestoreRun::OpenPartial() {
  const PartialFile partial = LookAtPartial(FOutPath, *FPlan, FHeaderBytes);
  if (partial.state == PartialState::Foreign) {
    FOutcome = Refuse(prPartialForeign, {.path = FOutPath});
    return false;
  }
  if (partial.state == PartialState::None) {
    FOutHandle = FileWriter::Create(FOutPath, FIo);
    if (!FOutHandle) throw EFCreateError(FOutPath, files::LastErrorText());
    return true;
  }
  FOutHandle = FileWriter::Update(FOutPath, FIo);
  if (!FOutHandle) throw EFOpenError(FOutPath, files::LastErrorText());
  // The header copy goes; a run that stops again writes it anew.
  if (!FOutHandle->CutAt(partial.dataBytes)) {
    FOutcome = ocFailed;
    ReportFailure(CopyFailed(CopyStatus::WriteFailed, 0, FOutHandle->Reason()), {}, FOutPath);
    return false;
  }
  FDiskCount = partial.pieces;
  FTotal = FWholeBytes = partial.dataBytes;
  Notice(FPort, prPartialResumed, Kind::mtConfirmation, {.disk = FDiskCount + 1, .path = FOutPath});
  return true;
}

void RestoreRun::RestoreDisks() {
  while (!FStop) {
    if (const auto run = FSource.ZeroFilledRun(*FPlan, FDiskCount)) {
      WriteZerosFor(*run);
      continue;
    }
    if (FDiskCount != 0 && AskForDisk() != mrYes) {
      Stop(ocDeclined);
      Notice(FPort, prCancelled, Kind::mtWarning);
      break;
    }
    if (RestoreDisk(FPlan->Piece(FDiskCount))) ++FDiskCount;
  }
  AfterLastPiece();
}

// The file has its length, every byte from the pieces or zeros for them.
bool RestoreRun::Whole() const {
  return FStop && (FOutcome == ocFinished || FOutcome == ocSalvaged);
}

void RestoreRun::AfterLastPiece() {
  if (!FEnd || (FOutcome != ocFinished && FOutcome != ocSalvaged)) return;
  FOutcome = FEnd->AfterLastPiece(FOutcome, {*FOutHandle, FOutPath, *FPlan, FHeaderBytes});
  FZeroFilled = FOutcome != ocFinished;
}

// Pieces that no SOURCE holds, as zeros in one step: no disk is asked for,
// and nothing is done once per piece.
void RestoreRun::WriteZerosFor(const PieceRun& run) {
  FZeroFilled = true;
  if (!FOutHandle->WriteZeros(run.dataBytes)) {
    Stop(ocFailed);
    ReportFailure(CopyFailed(CopyStatus::WriteFailed, 0, FOutHandle->Reason()), {}, FOutPath);
    return;
  }
  FTotal += run.dataBytes;
  FDiskCount = run.last + 1;
  if (FTotal < Header.FileSize) return;
  if (FOutHandle->Flush()) {
    Stop(ocSalvaged);
  } else {
    Stop(ocFailed);
    ReportFailure(CopyFailed(CopyStatus::WriteFailed, 0, FOutHandle->Reason()), {}, FOutPath);
  }
}

// On every path once the target exists: its time, unless zeros were filled in.
// A .part gets the time only when whole; otherwise it is readied for a later
// restore to go on from.
void RestoreRun::CloseTarget() {
  FOutHandle->Flush();
  if (FThroughPart && !Whole()) {
    KeepPartial();
  } else if (!FZeroFilled) {
    files::FileSetDate(FOutHandle->File(), Header.FileDate);
  }
  FOutHandle.reset();
}

// The last piece is always read again, so that the next run ends as one in a
// single go would.
void RestoreRun::KeepPartial() {
  const std::int64_t beforeLast = (FPlan->Count() - 1) * std::int64_t{PieceSize};
  if (KeepForResume(*FOutHandle, std::min(FWholeBytes, beforeLast), FHeaderBytes)) return;
  // Without its header copy the next run will not take the file for its own.
  Notice(FPort, prCannotWrite, Kind::mtError,
         {.path = FOutPath, .reason = FOutHandle->Failure(), .fat = FOutHandle->Reason()});
}

// A whole file takes the target's name unless something else took it
// meanwhile; an unfinished one stays where the user is told.
void RestoreRun::NamePartial(const std::string& targetPath) {
  if (!Whole()) {
    Notice(FPort, prPartialKept, Kind::mtWarning, {.path = FOutPath});
    return;
  }
  bool taken = false;
  if (files::FileRenameNoReplace(FOutPath, targetPath, taken)) return;
  FOutcome = ocFailed;
  if (taken) {
    Notice(FPort, prTargetAppeared, Kind::mtError, {.path = FOutPath});
    return;
  }
  Notice(FPort, prCannotWrite, Kind::mtError,
         {.path = targetPath, .reason = files::LastErrorText()});
}

bool RestoreRun::RestoreDisk(const PlannedPiece& piece) {
  const std::optional<FoundPiece> found = FSource.FindPiece(piece.name);
  const TCheckResult check = CheckRestoreSource(found, piece);
  if (check == crAbort) {
    Stop(ocDeclined);
    Notice(FPort, prCancelled, Kind::mtWarning);
  }
  if (check == crLeaveOut) WriteZerosFor(FPlan->Run(FDiskCount, FDiskCount));
  if (check != crProceed) return false;
  FPort.ProcessMessages();
  Opened<PieceReader> opened = FSource.Open(*found, piece.span);
  if (!opened) throw EOpenedError<EFOpenError>(found->place, opened);
  std::unique_ptr<PieceReader> in = std::move(opened);
  if (ReadsTheTarget(*in)) return false;
  in = MayLeaveOut(std::move(in), *found, piece);
  const std::int64_t before = FTotal;
  CopyResult result = CopyFromPiece(*in);
  FZeroFilled = FZeroFilled || in->ZeroFilled();
  in.reset();
  // "Finished" promises the data is on the disk.
  if (result.Done() && FTotal == Header.FileSize && !FOutHandle->Flush()) {
    result = CopyFailed(CopyStatus::WriteFailed, 0, FOutHandle->Reason());
  }
  // Filled-in zeros complete the file's length, not the file.
  if (result.Done() && FZeroFilled && FTotal == Header.FileSize) {
    Stop(ocSalvaged);
    return true;
  }
  if (!EndOfPiece(result, prRestoreOverrun, found->place, FOutPath)) {
    return false;
  }
  if (!FStop && FTotal - before != PieceSize) {
    Stop(ocFailed);
    Notice(FPort, prPieceSizeError, Kind::mtError, {.disk = FDiskCount + 1, .path = found->place});
  }
  if (!FZeroFilled && FTotal - before == PieceSize && FWholeBytes == before) FWholeBytes = FTotal;
  return true;
}

// A piece reached through a link may be the target itself.
bool RestoreRun::ReadsTheTarget(const PieceReader& in) {
  const files::FileHandle pieceFile = in.File();
  if (pieceFile < 0 || !files::SameFile(pieceFile, FOutHandle->File())) return false;
  Stop(ocFailed);
  Notice(FPort, prTargetIsPiece, Kind::mtWarning, {.path = FOutPath});
  return true;
}

CopyResult RestoreRun::CopyFromPiece(PieceReader& in) {
  if (FDiskCount == 0) {  // pass over the header
    const CopyResult header = FCopier.Skip(in, BlockSize);
    if (!header.Done()) return header;
  }
  // A piece is read to its end, whatever its length: the sizes are judged
  // after. But the target never takes bytes beyond FileSize; what the piece
  // holds past that is only found, an overrun.
  const CopyResult result = CopyData(in, *FOutHandle, Header.FileSize - FTotal);
  if (!result.Done() || FTotal != Header.FileSize) return result;
  return ReadPastTheEnd(in);
}

TCheckResult RestoreRun::CheckRestoreSource(const std::optional<FoundPiece>& found,
                                            const PlannedPiece& piece) {
  if (found) return crProceed;
  const TCheckResult retry = RetryOrAbort(
      prPieceMissing, {.disk = FDiskCount + 1, .path = piece.name, .searched = FSource.Labels()});
  if (retry != crAbort || !FEnd || !FEnd->MayLeaveOut(piece)) return retry;
  return LeaveOut(piece, {.path = piece.name, .searched = FSource.Labels()}) ? crLeaveOut : crAbort;
}

// Where the user may go on without a piece, also one that cannot be read to
// its end.
std::unique_ptr<PieceReader> RestoreRun::MayLeaveOut(std::unique_ptr<PieceReader> in,
                                                     const FoundPiece& found,
                                                     const PlannedPiece& piece) {
  if (!FEnd || !FEnd->MayLeaveOut(piece)) return in;
  return std::make_unique<LeaveOutReader>(
      std::move(in), piece.span.Length(),
      [this, piece, place = found.place](std::int64_t at, const fat::FatReason& failure) {
        return LeaveOut(
            piece, {.path = place, .reason = EnglishOf(failure), .fat = failure, .offset = at});
      });
}

bool RestoreRun::LeaveOut(const PlannedPiece& piece, TPromptData data) {
  data.disk = FDiskCount + 1;
  if (Ask(FPort, prLeaveOut, Kind::mtConfirmation, std::move(data)) != mrYes) {
    return false;
  }
  FEnd->LeftOut(piece);
  return true;
}

}  // namespace vellisk
