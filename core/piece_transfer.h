#pragma once
// The split and the restore. Each call builds a short-lived run
// (split_run.h, restore_run.h) that owns its files and buffer; this object
// holds what outlives a run: the ports, where pieces are written to and read
// from, and the header and piece size of the last set.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "core/folder_source.h"
#include "core/piece_header.h"
#include "core/piece_target.h"
#include "core/restore_end.h"
#include "core/split_choices.h"
#include "core/split_end.h"
#include "core/transfer_port.h"
#include "core/transfer_run.h"
#include "platform/files/file_io.h"
#include "platform/files/native_text.h"

namespace vellisk {

// The folders where the disks for the pieces to go to and come from are
// mounted, each ending in its separator; read again for every disk, since
// the user may choose another drive between disks.
struct DriveRoots {
  std::function<std::string()> output;
  std::function<std::string()> input;
};

// How a run ended, and the header and piece size of the set it wrote or
// read.
struct TransferResult {
  TOutcome outcome = ocRefused;
  TPieceHeader header;
  std::int32_t pieceSize = 0;
};

class PieceTransfer {
 public:
  // Each read and write of file data moves at most `blocksPerMove` blocks of
  // BlockSize bytes. The window keeps one block; a front end on fast disks
  // takes more, which changes nothing but the number of calls. Pieces and
  // files are read and written through `io`.
  PieceTransfer(TransferPort& port, DriveRoots drives, std::int32_t blocksPerMove = 1,
                files::FileIo& io = files::SystemIo());
  PieceTransfer(const PieceTransfer&) = delete;
  PieceTransfer& operator=(const PieceTransfer&) = delete;

  // Each runs to its end, talking through the port, and says how it ended (a
  // call while either runs is refused); EFOpenError and EFCreateError
  // (platform/exceptions.h) leave them for the default display.
  // The file at `sourcePath`, in pieces of the size list's entry `sizeIndex`
  // (the last set's piece size when it names none).
  TransferResult Split(const std::string& sourcePath, int sizeIndex);
  // Into `targetFolder`, under the name the set's header records.
  TransferResult Restore(const std::string& targetFolder);

  // The restore reads its pieces from `source`, the split writes them to
  // `target`, instead of the disk in the drive of DriveRoots. Each must
  // outlive the runs that use it.
  void SetPieceSource(PieceSource& source) { FSource = &source; }
  void SetPieceTarget(PieceTarget& target) { FTarget = &target; }

  // True while either procedure runs. The window pumps messages between
  // pieces, so a click can arrive meanwhile: it is ignored.
  bool Busy() const { return FBusy; }

  // What follows the last piece of the next restores; it must outlive them.
  void SetRestoreEnd(RestoreEnd& end) { FRestoreEnd = &end; }

  // The next restores write NAME.part and give it the target's name and
  // time only once it is whole, going on from a .part of the same set that
  // an earlier one left (partial_restore.h); the window's restore writes the
  // target under its name.
  void RestoreThroughPartFile(bool on) { FThroughPart = on; }

  // What the next splits are asked beyond the window's choices.
  void SetSplitChoices(SplitChoices choices) { FSplitChoices = std::move(choices); }
  void SetSplitEnd(SplitEnd& end) { FSplitEnd = &end; }

  // The code page of the header's name (POSIX; see native_text.h).
  void UseHeaderCodePage(std::string codePage) { FHeaderCodePage = std::move(codePage); }

 private:
  RunSetting Setting();
  // One run at a time: the window pumps messages between pieces, so a click
  // can arrive meanwhile.
  template <typename Run>
  TransferResult OneAtATime(Run run);

  TransferPort& FPort;
  files::FileIo& FIo;
  const std::int32_t FMoveSize;  // bytes, a whole number of blocks
  FolderSource FDriveSource;
  FolderTarget FDriveTarget;
  PieceSource* FSource = &FDriveSource;
  PieceTarget* FTarget = &FDriveTarget;
  RestoreEnd* FRestoreEnd = nullptr;
  bool FThroughPart = false;
  bool FBusy = false;

  // Shared by both procedures. Held per instance rather than per program so
  // that every owner (the window, the command line, each test) has its own.
  // PieceSize starts at the size list's first entry and only ever takes
  // positive values, so that no split can divide by zero.
  TPieceHeader Header;
  std::int32_t PieceSize = kPieceSizes[0].bytes;
  std::string FHeaderCodePage = files::kHeaderCodePage;
  SplitChoices FSplitChoices;
  SplitEnd* FSplitEnd = nullptr;
};

}  // namespace vellisk
