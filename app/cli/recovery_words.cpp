/*
 * Turns the records of the recovery stage into one-line messages. WordRecoveryNote picks a
 * sentence by event and fills it with smaller phrases: the state of a lost piece, the reason
 * nothing was rebuilt, the trouble met in the PAR2 data. The phrases have no full stop, so that
 * they can stand after a colon or inside parentheses. Names and system texts go through
 * DisplayText where they enter a phrase; the finished phrase is not passed through it again. The
 * functions keep no state and only read the records they are given.
 */
#include "app/cli/recovery_words.h"

#include "app/cli/display_text.h"
#include "app/cli/language.h"

namespace vellisk::cli {
namespace {

using files::DisplayText;

// The kind decides only the middle of the sentence; file and offset frame it in one shared
// pattern. The cases mark their text with N_, and Tr looks it up once at the end. A new kind needs
// its own case, since `what` starts as null.
std::string WordFault(const par2::Fault& fault) {
  const char* what = nullptr;
  switch (fault.kind) {
    case par2::FaultKind::UnknownBytes:
      what = N_("bytes that are no PAR2 packet");
      break;
    case par2::FaultKind::BadLength:
      what = N_("a packet of impossible length");
      break;
    case par2::FaultKind::BadChecksum:
      what = N_("a packet that fails its MD5 check");
      break;
    case par2::FaultKind::Malformed:
      what = N_("a packet whose contents do not fit its type");
      break;
    case par2::FaultKind::OverLimit:
      what = N_("a packet with a length or count beyond reason");
      break;
    case par2::FaultKind::FileTooLarge:
      what = N_("more bytes than a PAR2 file of a piece set holds");
      break;
    case par2::FaultKind::ReadFailed:
      what = N_("a read error");
      break;
  }
  return Fill(Tr("{1} at byte {2}: {3}"),
              {DisplayText(fault.file), std::to_string(fault.offset), Tr(what)});
}

// The first damage found, and how much more there was.
std::string WordFaults(const ParityTrouble& trouble) {
  // front() needs at least one entry in `faults`; both callers test faultCount > 0 before they
  // call.
  std::string text = WordFault(trouble.faults.front());
  // The count includes the fault already worded, so 3 faults read "... (and 2 more)" and a single
  // one gets no addition.
  if (trouble.faultCount > 1) {
    text += Fill(Tr(" (and {1} more)"), {std::to_string(trouble.faultCount - 1)});
  }
  return text;
}

// Why no set could be assembled; the damage found follows where it may be
// the cause.
std::string WordSetProblem(const ParityTrouble& trouble) {
  const std::string name = DisplayText(trouble.concerning);
  std::string text;
  // A case that breaks goes on to the damage clause below; a case that returns skips it, as
  // damaged packets are not offered as the cause there.
  bool damageMatters = true;
  switch (trouble.set) {
    case par2::SetProblem::SeveralSets:
      return Tr("PAR2 data of more than one set");
    case par2::SetProblem::NoMainPacket:
      text = Tr("no PAR2 main packet");
      break;
    case par2::SetProblem::NoDescription:
      text = Fill(Tr("no file description for the file of id {1}"), {name});
      break;
    case par2::SetProblem::NoSliceChecksums:
      text = Fill(Tr("no slice checksums for {1}"), {name});
      break;
    case par2::SetProblem::WrongSliceCount:
      return Fill(Tr("slice checksums that do not fit the length of {1}"), {name});
    case par2::SetProblem::TooManySlices:
      return Tr("more slices than PAR2 allows");
    // Leaves the text empty. WordParityTrouble words this case itself and does not call here for
    // it.
    case par2::SetProblem::None:
      damageMatters = false;
      break;
  }
  if (damageMatters && trouble.faultCount > 0) {
    text += Fill(Tr("; damage found: {1}"), {WordFaults(trouble)});
  }
  return text;
}

// Puts the separator only between parts, so the first one gets none. `more` must not be empty, or
// a stray "; " would remain.
void Append(std::string& text, const std::string& more) {
  if (!text.empty()) text += "; ";
  text += more;
}

std::string WordUnread(const ParityTrouble::Unread& file) {
  const std::string place = DisplayText(file.place);
  // Once the file was opened, the failure text stands alone; the two forms below say that opening
  // itself failed, and the one without parentheses avoids an empty "()".
  if (file.opened) return Fill(Tr("{1}: {2}"), {place, DisplayText(file.failure)});
  if (file.failure.empty()) return Fill(Tr("{1}: it cannot be opened"), {place});
  return Fill(Tr("{1}: it cannot be opened ({2})"), {place, DisplayText(file.failure)});
}

std::string WordLost(const LostState& lost) {
  // Tested before the damage, because a piece that stopped part-way is described by how far it was
  // read, whatever `damage` holds.
  if (lost.unreadable) {
    return Fill(Tr("unreadable after {1} bytes ({2})"),
                {std::to_string(lost.readBytes), DisplayText(lost.failure)});
  }
  switch (lost.damage) {
    // In a lost piece this does not mean that it is whole: with no damage to name, the piece is
    // missing.
    case par2::Damage::None:
      return Tr("missing");
    case par2::Damage::TooShort:
      return Tr("too short");
    case par2::Damage::TooLong:
      return Tr("too long");
    case par2::Damage::WrongContent:
      break;
  }
  return Tr("damaged (its MD5 does not match)");
}

std::string WordDataUsed(const RecoveryNote& note) {
  const auto count = static_cast<std::int64_t>(note.recoverable);
  // Zero gets its own words instead of "up to 0". In English, 1 takes the singular, which has no
  // {1}, and 4 gives "up to 4 lost pieces can be rebuilt".
  const std::string rebuilds = count == 0 ? Tr("no recovery data, nothing can be rebuilt")
                                          : Fill(TrN("one lost piece can be rebuilt",
                                                     "up to {1} lost pieces can be rebuilt", count),
                                                 {std::to_string(count)});
  std::string text =
      Fill(Tr("pieces checked against the PAR2 data in {1}; {2}"), {Listed(note.places), rebuilds});
  // Data can be in use and still have trouble, such as a file that could not be opened; it is
  // added in parentheses.
  if (!note.trouble.Empty()) text += " (" + WordParityTrouble(note.trouble) + ")";
  return text;
}

std::string WordRebuilt(const RecoveryNote& note) {
  const std::string piece = DisplayText(note.piece);
  // Without places the sentence must end earlier, or it would stop at "in" with nothing after it.
  if (note.places.empty()) {
    return Fill(Tr("{1} is {2}: rebuilt from the recovery data"), {piece, WordLost(note.lost)});
  }
  return Fill(Tr("{1} is {2}: rebuilt from the recovery data in {3}"),
              {piece, WordLost(note.lost), Listed(note.places)});
}

}  // namespace

std::string Listed(const std::vector<std::string>& names) {
  std::string list;
  for (const std::string& name : names) list += (list.empty() ? "" : ", ") + DisplayText(name);
  return list;
}

// Why the recovery data rebuilt nothing, after "the piece is missing; ".
std::string WordUnrebuilt(const TUnrebuiltData& why) {
  switch (why.why) {
    case urNoRecoveryDisk:
      return Tr("no recovery disk was given");
    case urUnusable:
      return Tr("the PAR2 data cannot be used");
    case urOtherSet:
      return Tr("the PAR2 data describes another set");
    case urNoRecoveryData:
      return Tr("the PAR2 data holds no recovery data");
    case urTooManyLost:
      // `recoverable` chooses the plural form and is also passed as {1}, though the singular does
      // not show it, so that {2} and {3} mean the same in both forms. With 1 recoverable and two
      // lost: "rebuilds one piece, and 2 are lost (a.001, a.002)".
      return Fill(
          TrN("the recovery data rebuilds one piece, and {2} are lost ({3})",
              "the recovery data rebuilds up to {1} pieces, and {2} are lost ({3})",
              why.recoverable),
          {std::to_string(why.recoverable), std::to_string(why.lost.size()), Listed(why.lost)});
    case urUnsolvable:
      return Fill(Tr("the recovery slices at hand cannot tell the lost pieces ({1}) apart"),
                  {Listed(why.lost)});
    case urOtherPieces:
      return Tr("the PAR2 data was not written for this set's pieces");
    case urRebuiltWrong:
    case urNone:
      break;
  }
  return Tr("what was rebuilt does not match its MD5");
}

std::string WordParityTrouble(const ParityTrouble& trouble) {
  std::string text;
  // Unread files come first, each as its own part, then at most one part about the set or its
  // damage.
  for (const ParityTrouble::Unread& file : trouble.unread) Append(text, WordUnread(file));
  if (trouble.set != par2::SetProblem::None) {
    Append(text, WordSetProblem(trouble));
  } else if (trouble.faultCount > 0) {
    // Reached only when a set was assembled in spite of the damage. With a set problem,
    // WordSetProblem decides whether the damage is mentioned, so it is not told twice.
    Append(text, Fill(Tr("damage passed over: {1}"), {WordFaults(trouble)}));
  }
  return text;
}

std::string WordNotASet(std::int64_t promised, std::int64_t holdable) {
  return Fill(Tr("not a set: its header promises {1} pieces, and the SOURCEs given could hold "
                 "at most {2}"),
              {std::to_string(promised), std::to_string(holdable)});
}

std::string WordRecoveryNote(const RecoveryNote& note) {
  switch (note.event) {
    case RecoveryEvent::DataNotUsed:
      return Fill(Tr("PAR2 data not used ({1}): the pieces of {2} are not checked"),
                  {WordParityTrouble(note.trouble), DisplayText(note.stem)});
    case RecoveryEvent::DataUsed:
      return WordDataUsed(note);
    case RecoveryEvent::PieceRebuilt:
      return WordRebuilt(note);
    case RecoveryEvent::PieceNotRebuilt:
      // The phrases nest here: "a.002 is too short and cannot be rebuilt: no recovery disk was
      // given".
      return Fill(Tr("{1} is {2} and cannot be rebuilt: {3}"),
                  {DisplayText(note.piece), WordLost(note.lost), WordUnrebuilt(note.why)});
    case RecoveryEvent::PieceNotInData:
      return Fill(Tr("{1} is not in the PAR2 data of its set ({2})"),
                  {DisplayText(note.piece), Listed(note.places)});
    // Shares the sentence after the switch, which therefore also serves as the function's final
    // return.
    case RecoveryEvent::EveryPieceMatches:
      break;
  }
  return Fill(Tr("every piece matches its MD5 in the PAR2 data in {1}"), {Listed(note.places)});
}

}  // namespace vellisk::cli
