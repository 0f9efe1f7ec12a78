/*
 * Puts into words what the engine found out about the operand of the info command. InfoCommand
 * takes one Description from engine::Describe and does no reading of its own; a medium goes on to
 * ShowMedium, a lone piece straight to Show. Show sends a whole header to terminal.out and the
 * reason for anything else to terminal.err. The exit status comes from description.Whole(), not
 * from what was printed.
 */
#include <ostream>

#include "app/cli/commands.h"
#include "app/cli/display_text.h"
#include "app/cli/folders.h"
#include "app/cli/header_words.h"
#include "app/cli/language.h"
#include "app/cli/reason_words.h"

namespace vellisk::cli {
namespace {

using engine::HeaderDescription;
using files::DisplayText;

// The last case breaks to the return after the switch, so a value that matches no case also gets
// the piece size sentence instead of running off the end of the function.
std::string NotAPieceText(const HeaderDescription& described) {
  const TPieceHeader& header = described.header;
  switch (described.notAPiece) {
    case engine::NotAPiece::Mark:
      return Fill(Tr("its mark is {1}, not {2}"),
                  {std::to_string(header.Mark), std::to_string(kHeaderMark)});
    case engine::NotAPiece::EmptyName:
      return Tr("its name is empty");
    case engine::NotAPiece::NegativeSize:
      return Fill(Tr("its size {1} is negative"), {std::to_string(header.FileSize)});
    case engine::NotAPiece::PieceSizeNotPositive:
      break;
  }
  return Fill(Tr("its piece size {1} is not positive"), {std::to_string(header.PieceSize)});
}

// The name is shown either way; nameValid decides only whether the note about the code page
// follows it.
std::string NameText(const HeaderDescription& described, const std::string& codePage) {
  const std::string shown = files::DisplayCodePageText(described.header.FileName, codePage);
  if (described.nameValid) return shown;
  return shown + " " + Fill(Tr("(not valid {1}; shown as bytes)"), {codePage});
}

// Each label is padded in its own language, so that the values line up.
void PrintHeader(const HeaderDescription& described, const std::string& codePage,
                 std::ostream& out) {
  const TPieceHeader& header = described.header;
  // pieceCount is optional and is dereferenced only after the test; without a count the line says
  // so in words instead of showing a number.
  const std::string pieces = described.pieceCount ? std::to_string(*described.pieceCount)
                                                  : std::string(Tr("(invalid sizes)"));
  out << Fill(Tr("name:       {1}"), {NameText(described, codePage)}) << "\n"
      << Fill(Tr("size:       {1}"), {std::to_string(header.FileSize)}) << "\n"
      << Fill(Tr("time:       {1}"), {TimeText(header.FileDate)}) << "\n"
      << Fill(Tr("piece size: {1}"), {std::to_string(header.PieceSize)}) << "\n"
      << Fill(Tr("pieces:     {1}"), {pieces}) << "\n";
}

// Expects a state other than Whole, since the default branch would word a whole header as not a
// piece. Show keeps to this by testing for Whole first.
std::string ProblemText(const HeaderDescription& described) {
  const std::string place = DisplayText(described.place);
  switch (described.state) {
    case engine::HeaderState::Unopenable:
      return Fill(Tr("cannot open {1}: {2}"),
                  {place, described.placeIsFolder ? NotAFileText() : described.failure});
    case engine::HeaderState::ReadFailed:
      return Fill(Tr("cannot read {1}: {2}"), {place, DisplayText(described.failure)});
    case engine::HeaderState::Short:
      return Fill(Tr("{1} is shorter than a header"), {place});
    default:
      return Fill(Tr("{1} is not a piece: {2}"), {place, NotAPieceText(described)});
  }
}

void Show(const HeaderDescription& described, const std::string& codePage, Terminal& terminal) {
  if (described.state == engine::HeaderState::Whole) {
    PrintHeader(described, codePage, terminal.out);
  } else {
    terminal.err << "vellisk: " << ProblemText(described) << "\n";
  }
}

// A floppy image or drive shows the header of each first piece on it.
void ShowMedium(const engine::Description& description, const Command& command,
                Terminal& terminal) {
  // Returning here keeps the complaint about missing first pieces from following a read failure
  // that left the header list empty.
  if (description.mediumUnreadable) {
    terminal.err << "vellisk: " << WordSourceFailure(description.mediumFailure) << "\n";
    return;
  }
  if (description.headers.empty()) {
    terminal.err << "vellisk: "
                 << Fill(Tr("{1} holds no first piece (*.000)"), {DisplayText(command.operands[0])})
                 << "\n";
  }
  for (const HeaderDescription& described : description.headers) {
    terminal.out << Fill(Tr("piece:      {1}"), {DisplayText(described.place)}) << "\n";
    if (described.state != engine::HeaderState::Unopenable) {
      Show(described, command.codePage, terminal);
    }
  }
}

}  // namespace

int InfoCommand(const Command& command, Terminal& terminal) {
  const engine::Description description = engine::Describe(command.operands[0], command.codePage);
  if (description.medium) {
    ShowMedium(description, command, terminal);
  } else {
    // front() needs a list that is not empty, so Describe has to deliver at least one header
    // whenever it reports no medium.
    Show(description.headers.front(), command.codePage, terminal);
  }
  return description.Whole() ? kFinished : kFailed;
}

}  // namespace vellisk::cli
