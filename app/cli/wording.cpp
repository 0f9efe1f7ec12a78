/*
 * Turns prompts, failures and single notices into text in the user's language. WordPrompt looks up
 * the prompt's row in kWordings, picks one of its patterns by the data, and has Filled put in the
 * values; ReasonOf supplies the reason, both for {7} and for the brackets after a text. The table
 * holds untranslated texts, and the lookup through Tr or TrN happens when a text is worded. Paths
 * go through DisplayText before they enter a pattern. A compile-time check keeps the table
 * complete, which the lookup relies on.
 */
#include "app/cli/wording.h"

#include <algorithm>
#include <array>

#include "app/cli/display_text.h"
#include "app/cli/language.h"
#include "app/cli/reason_words.h"
#include "app/cli/recovery_words.h"
#include "core/opened.h"
#include "platform/exceptions.h"

namespace vellisk::cli {
namespace {

using files::DisplayText;

// In every pattern, {1} is the disk, {2} the path, {3} the number of
// pieces, {4} the free bytes, {5} the bytes needed, {6} the offset, {7}
// the reason and {8} a list of disks (TPromptData).
struct Wording {
  // The key of the row; rows are found by it, so their order in the table is free.
  TPrompt prompt;
  const char* text;
  const char* plural = nullptr;      // with {3} as the count
  // Goes before plural as well: when it is used, the piece count no longer picks the text.
  const char* withReason = nullptr;  // instead of text when there is a reason
  bool reasonAfter = false;          // else a reason is not shown
};

// The Japanese catalogue gives the window's own texts.
// TRANSLATORS: in the texts of questions and notices, {1} is the disk's
// number, {2} a path, {3} a number of pieces or disks, {4} free bytes, {5}
// bytes needed, {6} a byte offset, {7} the reason, in the system's words, and
// {8} a list of disk numbers such as 1,2,3.
constexpr std::array kWordings = {
    Wording{prFirstDisk, N_("Insert disk {1}.")},
    Wording{prInsertDisk, N_("Insert disk {1}.")},
    Wording{prOutputError, N_("Disk {1} cannot be written at {2}.\nTry again?")},
    Wording{prNoSpace,
            N_("Disk {1}: not enough free space for {2} ({4} bytes free, {5} needed).\nTry "
               "again?")},
    Wording{prPieceExists, N_("Disk {1}: {2} already exists.\nTry again?")},
    Wording{prPieceMissing, N_("{2} is not there.\nTry again?")},
    Wording{prVerifyRetry,
            N_("Insert another disk in place of disk {1}.\nWrite the same piece again?")},
    Wording{prLeaveOut,
            N_("Go on without disk {1}, and rebuild it from the recovery data at the end?")},
    Wording{prDisksNeeded, NP_("{3} disk is needed.", "{3} disks are needed.")},
    Wording{prFinished, N_("Finished.")},
    Wording{prCancelled, N_("Cancelled.")},
    Wording{prSourceMissing, N_("{2}: no such file")},
    Wording{prSourceTooLarge, N_("{2}: 2 GiB or more, which no piece set holds")},
    Wording{prNameUnrecordable,
            N_("The file name has characters the piece header cannot record (see --codepage).")},
    Wording{prNameTooLong, N_("The file name is too long for the piece header.")},
    Wording{prNameReserved, N_("The file name is one that Windows cannot use.")},
    Wording{prSourceGrew,
            N_("{2} changed while it was split.\nStop now and throw away what the disks hold.")},
    Wording{prSourceShrank,
            N_("{2} ended early while it was split.\nStop now and throw away what the disks "
               "hold.")},
    Wording{prCannotRead, N_("Cannot read {2}"), nullptr, nullptr, true},
    Wording{prCannotWrite, N_("Cannot write {2}"), nullptr, nullptr, true},
    Wording{prNoFirstPiece, N_("There is no first piece (*.000) to restore from.")},
    Wording{prBadHeader, N_("{2}: the piece header is not valid"), nullptr, nullptr, true},
    Wording{prBadName, N_("The header names no file that can be restored.")},
    Wording{prTargetExists, N_("{2} already exists.")},
    Wording{prTargetIsPiece, N_("{2} is one of the pieces it would be restored from.")},
    Wording{prRestoreOverrun,
            N_("The pieces hold more than the file's size.\nThe restore did not end well.")},
    Wording{prPieceSizeError,
            N_("Disk {1}: the piece is not the size its header gives.\nStopping.")},
    Wording{prVerifyFailed,
            N_("Disk {1} does not read back as written: {2} differs from byte {6}."), nullptr,
            N_("Disk {1} cannot be read back: {2} ({7})")},
    Wording{prOnlyOutOfRange, NP_("There is no disk {1}: the set has {3} disk.",
                                  "There is no disk {1}: the set has {3} disks.")},
    Wording{prPieceLost, N_("Cannot rebuild {2}"), nullptr, nullptr, true},
    Wording{prSourceChanged,
            N_("{2} changed while it was split; write these disks again: --only {8}")},
    Wording{prPartialKept, N_("The restore did not finish; what it restored is kept in {2}")},
    Wording{prPartialResumed, N_("Going on from the pieces already restored in {2}")},
    Wording{prPartialForeign,
            N_("{2} exists and is not a partial restore of this set; move it away to restore "
               "here")},
    Wording{prTargetAppeared,
            N_("A file took the restored file's name meanwhile; the restored file is {2}")},
};

// A file whose size changed has no disk worth keeping.
constexpr Wording kSourceResized{
    prSourceChanged,
    N_("{2} changed its size while it was split; split it again from the first disk")};

// Counts the rows for each value from 0 to kLastPrompt and fails on a missing or repeated one. The
// prompts must therefore be numbered without gaps, with kLastPrompt as the highest.
constexpr bool WordsEveryPromptOnce() {
  for (int p = 0; p <= static_cast<int>(kLastPrompt); ++p) {
    const auto count = std::count_if(kWordings.begin(), kWordings.end(), [p](const Wording& w) {
      return static_cast<int>(w.prompt) == p;
    });
    if (count != 1) return false;
  }
  // With one row for each value, a larger table could only hold rows outside the range. If
  // kLastPrompt were 4, exactly 5 rows would pass.
  return kWordings.size() == static_cast<std::size_t>(kLastPrompt) + 1;
}
// A new prompt without a row stops the build here, instead of failing when it is first shown.
static_assert(WordsEveryPromptOnce(), "every prompt has one wording");

// The result of find_if is dereferenced without a test for the end, which holds only because the
// assertion above guarantees a row for every prompt up to kLastPrompt.
const Wording& WordingOf(TPrompt prompt) {
  return *std::find_if(kWordings.begin(), kWordings.end(),
                       [prompt](const Wording& w) { return w.prompt == prompt; });
}

// The comma goes before every number but the first: 2, 5 and 7 give "2,5,7", and no disks give an
// empty string.
std::string DiskList(const std::vector<std::int32_t>& disks) {
  std::string list;
  for (const std::int32_t disk : disks) list += (list.empty() ? "" : ",") + std::to_string(disk);
  return list;
}

// The program's own reason, or the system's.
std::string ReasonOf(const TPromptData& data) {
  // The tests run from the most specific cause to the most general, and the first that applies
  // wins. Moving the system's reason up would hide what the program itself found out.
  const TUnrebuiltData& why = data.unrebuilt;
  // Without the name of the set's piece this sentence cannot be filled, so the case falls through
  // to the tests below.
  if (why.why == urOtherSet && !why.setPiece.empty()) {
    return Fill(Tr("it describes another set than {1}'s"), {DisplayText(why.setPiece)});
  }
  if (data.parity) return WordParityTrouble(*data.parity);
  if (data.holdable > 0) return WordNotASet(data.pieces, data.holdable);
  // Nothing failed to be rebuilt, so what is left is the disk's or the system's reason. It may be
  // empty, which callers take as having no reason to show.
  if (why.why == urNone) return WordFatReason(data.fat, data.reason);
  // The piece is either damaged or missing, and {2} then tells why it could not be rebuilt.
  const char* state =
      why.damaged ? Tr("{1} is damaged (its MD5 does not match); {2}") : Tr("{1} is missing; {2}");
  return Fill(state, {DisplayText(data.path), WordUnrebuilt(why)});
}

// The position in this list is the number in the pattern: the disk is {1} and the disk list {8}.
// All eight are worked out for every text, whichever it uses, so a new value belongs at the end,
// where it leaves the existing numbers alone.
std::string Filled(const char* pattern, const TPromptData& data) {
  return Fill(pattern,
              {std::to_string(data.disk), DisplayText(data.path), std::to_string(data.pieces),
               std::to_string(data.freeBytes), std::to_string(data.neededBytes),
               std::to_string(data.offset), ReasonOf(data), DiskList(data.disks)});
}

}  // namespace

// Any kind other than a warning or an error is captioned as a question.
std::string CaptionOf(TMsgDlgType kind) {
  switch (kind) {
    case TMsgDlgType::mtWarning:
      return Tr("Warning");
    case TMsgDlgType::mtError:
      return Tr("Error");
    case TMsgDlgType::mtConfirmation:
      break;
  }
  return Tr("Confirm");
}

std::string WordPrompt(const TDialog& dialog) {
  const TPromptData& data = dialog.data;
  // An empty disk list is the sign that the file's size changed. With disks 2 and 5 listed, the
  // usual text applies and ends in "--only 2,5".
  const bool resized = dialog.prompt == prSourceChanged && data.disks.empty();
  const Wording& wording = resized ? kSourceResized : WordingOf(dialog.prompt);
  const std::string reason = ReasonOf(data);
  // The replacement text has its own place for the reason, so returning here keeps it from being
  // added a second time in brackets.
  if (!reason.empty() && wording.withReason != nullptr) {
    return Filled(Tr(wording.withReason), data);
  }
  // Only rows with a plural form are chosen by data.pieces; "{3} disks are needed." thus takes its
  // count from pieces, not from disk.
  const char* pattern =
      wording.plural != nullptr ? TrN(wording.text, wording.plural, data.pieces) : Tr(wording.text);
  std::string text = Filled(pattern, data);
  // For a file a.bin and the reason "I/O error", prCannotRead gives "Cannot read a.bin (I/O
  // error)". Rows without reasonAfter drop the reason silently.
  if (!reason.empty() && wording.reasonAfter) text += " (" + reason + ")";
  return text;
}

// Works from the dynamic type of the exception, so it must be caught and passed by reference; a
// copy made as std::exception would lose the path and the reason.
std::string WordFailure(const std::exception& failure) {
  const auto* file = dynamic_cast<const EFileError*>(&failure);
  // Other exceptions carry no path, and their own message is shown as it is, apart from the
  // escaping.
  if (file == nullptr) return DisplayText(failure.what());
  const auto* opened = dynamic_cast<const OpenedFailure*>(&failure);
  const char* pattern = dynamic_cast<const EFCreateError*>(&failure) != nullptr
                            ? Tr("Cannot create {1}")
                            : Tr("Cannot open {1}");
  std::string text = Fill(pattern, {DisplayText(file->Path())});
  // A failure that also is an OpenedFailure knows more than the system's text, so both go to
  // WordFatReason; for others the plain reason is escaped here.
  const std::string why = opened != nullptr ? WordFatReason(opened->Why(), file->Reason())
                                            : DisplayText(file->Reason());
  if (!why.empty()) text += " (" + why + ")";
  return text;
}

// Each label brings its own leading space, which is why the pattern has none before {2}: labels A
// and B make "is in none of: A B".
std::string WordSearched(const TPromptData& data) {
  std::string places;
  for (const std::string& label : data.searched) places += " " + DisplayText(label);
  return Fill(Tr("{1} is in none of:{2}"), {DisplayText(data.path), places});
}

std::string WordStopped(const TPromptData& data) {
  // An empty reason means the piece simply ended early; otherwise reading failed at that offset
  // and the reason is given.
  if (data.reason.empty()) {
    return Fill(Tr("{1} ends after {2} bytes"),
                {DisplayText(data.path), std::to_string(data.offset)});
  }
  return Fill(
      Tr("{1} cannot be read after {2} bytes ({3})"),
      {DisplayText(data.path), std::to_string(data.offset), WordFatReason(data.fat, data.reason)});
}

std::string WordUnusable(const TPromptData& data) {
  // Even this bare pattern goes through Tr, so a language can set its own punctuation between path
  // and reason.
  return Fill(Tr("{1}: {2}"), {DisplayText(data.path), WordFatReason(data.fat, data.reason)});
}

std::string WordVerified(std::int64_t disk, const std::string& place) {
  return Fill(Tr("Disk {1} reads back as written: {2}"),
              {std::to_string(disk), DisplayText(place)});
}

std::string YesNoHint() {
  // The space at the end is part of the text, so what the user types does not touch the bracket.
  return Tr("(y/n) ");
}

// y and n (yes, no) in every language, and the catalogue's own words.
std::optional<bool> ReadYesNo(const std::string& line) {
  // TRANSLATORS: a whole word the user may type to answer Yes, beside y.
  if (line == "y" || line == "Y" || line == "yes" || line == Tr("yes")) return true;
  // TRANSLATORS: a whole word the user may type to answer No, beside n.
  if (line == "n" || line == "N" || line == "no" || line == Tr("no")) return false;
  // Neither answer: AskTerminal shows the hint again and reads another line. Lines are compared
  // whole, without trimming, so "y" followed by a space is not taken as y.
  return std::nullopt;
}

}  // namespace vellisk::cli
