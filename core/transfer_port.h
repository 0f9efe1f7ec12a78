#pragma once
// How the split and the restore talk to the user and read the window's controls.
// The Windows window implements it with real dialogs, the command line with a
// terminal, the tests with a script.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "formats/fat/fat_fault.h"
#include "platform/dialog_types.h"

namespace vellisk {

// What a dialog is about: each front end words it from this and its data.
enum class TPrompt {
  // Questions (Yes/No)
  prFirstDisk,
  prInsertDisk,
  prOutputError,
  prNoSpace,
  prPieceExists,
  prPieceMissing,
  prVerifyRetry,  // another disk for a piece that did not read back as written?
  prLeaveOut,     // go on without a piece, to rebuild it from the recovery disk?
  // Notices (OK)
  prDisksNeeded,
  prFinished,
  prCancelled,
  prSourceMissing,
  prSourceTooLarge,
  prNameUnrecordable,
  prNameTooLong,
  prNameReserved,
  prSourceGrew,
  prSourceShrank,
  prCannotRead,
  prCannotWrite,
  prNoFirstPiece,
  prBadHeader,
  prBadName,
  prTargetExists,
  prTargetIsPiece,
  prRestoreOverrun,
  prPieceSizeError,
  prVerifyFailed,    // a piece read back from its disk is not what was written
  prOnlyOutOfRange,  // a disk asked for by number is beyond the set
  prPieceLost,       // a piece that the recovery data could not rebuild
  // The command line only:
  prSourceChanged,   // the file was written to while it was split
  prPartialKept,     // a restore that did not finish left its bytes in a .part file
  prPartialResumed,  // a restore goes on from the pieces a .part file holds
  prPartialForeign,  // a .part file of the target's name that is no partial restore of this set
  prTargetAppeared,  // the target's name was taken while the restore ran
};
using enum TPrompt;
// So that a front end can see that it words every prompt.
inline constexpr TPrompt kLastPrompt = prTargetAppeared;

// How a procedure ended: every byte in place, the user said No, the inputs
// were refused before anything was written, a fault stopped it, or (a restore
// only) the file reached its length with zeros in place of what the pieces
// lack.
enum class TOutcome { ocFinished, ocDeclined, ocRefused, ocFailed, ocSalvaged };
using enum TOutcome;

// How a piece read back from its disk failed to match what was written.
enum class TReadBack { rbDiffers, rbShort, rbLong, rbUnreadable };
using enum TReadBack;

// Why the recovery data could not make a piece whole.
enum class TUnrebuilt {
  urNone,
  urNoRecoveryDisk,  // none was given
  urUnusable,        // the PAR2 data given cannot be used
  urOtherSet,        // the PAR2 data describes another set
  urNoRecoveryData,  // it holds no recovery slices
  urTooManyLost,     // its slices rebuild fewer pieces than are lost
  urUnsolvable,      // its slices cannot tell the lost pieces apart
  urOtherPieces,     // it was not written for this set's pieces
  urRebuiltWrong,    // what was rebuilt does not match its MD5
};
using enum TUnrebuilt;

// Why the recovery data could not rebuild a piece, or was not taken.
// Why PAR2 data found cannot be used; the recovery stage defines it.
struct ParityTrouble;

struct TUnrebuiltData {
  TUnrebuilt why = urNone;
  bool damaged = false;           // the piece was there, but damaged (else missing)
  std::int64_t recoverable = 0;   // urTooManyLost: how many pieces the slices rebuild
  std::vector<std::string> lost;  // urTooManyLost, urUnsolvable: the pieces lost
  std::string setPiece;           // urOtherSet: the first piece of the set restored
};

// What a question or notice is about, for the front end to word it; each
// prompt fills in what concerns it.
struct TPromptData {
  std::int64_t disk = 0;              // the disk asked for or concerned: 1, 2, ...
  std::int64_t pieces = 0;            // prDisksNeeded: how many; prBadHeader: promised
  std::int64_t holdable = 0;          // prBadHeader: the most pieces the SOURCEs could hold
  std::string path;                   // the file concerned (file-name bytes)
  std::int64_t freeBytes = 0;         // prNoSpace
  std::int64_t neededBytes = 0;       // prNoSpace
  std::vector<std::string> searched;  // prPieceMissing, prLeaveOut: the SOURCEs looked in
  // prCannotRead, prCannotWrite, prVerifyFailed, prLeaveOut, prOutputError:
  // why, in the system's words
  std::string reason;
  // the same, for the front end to word (the system's words ride in it)
  fat::FatReason fat;
  // prPieceLost, and prCannotRead of PAR2 data of another set
  TUnrebuiltData unrebuilt;
  // prCannotRead of PAR2 data that cannot be used: why not
  std::shared_ptr<const ParityTrouble> parity;
  // prVerifyFailed: in the piece, header included, the first byte that
  // differs, where the piece ended, or where reading it failed; prLeaveOut
  // for a piece that was found: where it ended or reading it failed
  std::int64_t offset = 0;
  // prSourceChanged: the disks whose pieces may hold the file as it was
  // before the change, to be written again (empty: the whole set)
  std::vector<std::int32_t> disks;
  TReadBack readBack = rbDiffers;  // prVerifyFailed
};

struct TDialog {
  TPrompt prompt;
  TMsgDlgType kind;
  TMsgDlgButtons buttons;
  TPromptData data;
};

class TransferPort {
 public:
  virtual ~TransferPort() = default;
  // Shows a question or notice and returns the answer; notices answer mrOk.
  virtual TModalResult MessageDlg(const TDialog& dialog) = 0;
  // Handles the window messages waiting in the queue once, then returns.
  virtual void ProcessMessages() = 0;
  // Called after each read and write of a piece (one or more blocks, as the
  // front end chose); front ends may show progress.
  virtual void PieceProgress(std::int32_t /*pieceDone*/, std::int32_t /*pieceSize*/) {}
  // A split's disk `disk` read back as written (the window says nothing).
  virtual void PieceVerified(std::int64_t /*disk*/, const std::string& /*place*/) {}
};

// A question, answered Yes or No.
inline TModalResult Ask(TransferPort& port, TPrompt prompt, TMsgDlgType kind,
                        TPromptData data = {}) {
  return port.MessageDlg({prompt, kind, TMsgDlgButtons::mbYesNo, std::move(data)});
}

// A notice, acknowledged with OK.
inline void Notice(TransferPort& port, TPrompt prompt, TMsgDlgType kind, TPromptData data = {}) {
  port.MessageDlg({prompt, kind, TMsgDlgButtons::mbOK, std::move(data)});
}

}  // namespace vellisk
