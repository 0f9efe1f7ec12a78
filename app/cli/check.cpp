#include "app/cli/check.h"

#include <algorithm>
#include <iterator>
#include <ostream>
#include <set>

#include "app/cli/check_parity.h"
#include "app/cli/display_text.h"
#include "app/cli/language.h"
#include "app/cli/piece_info.h"
#include "platform/files/path_text.h"
#include "transfer/parity/checking_source.h"
#include "transfer/piece_census.h"
#include "transfer/piece_naming.h"
#include "transfer/piece_set.h"

namespace vellisk::cli {
namespace {

using files::DisplayText;

constexpr std::int32_t kReadBytes = 64 * 1024;

struct PieceState {
  const char* word = N_("present");
  std::int64_t length = 0;
  std::string failure;  // why it cannot be read further
};

// Every first piece of the listing, each name once: the first SOURCE that
// holds it wins, as in the restore. Within a SOURCE, by name. The listing
// holds each SOURCE's pieces together, in the order given.
std::vector<FoundPiece> AllFirstPieces(const std::vector<FoundPiece>& listed) {
  std::vector<FoundPiece> found;
  std::set<std::string> seen;
  for (auto begin = listed.begin(); begin != listed.end();) {
    const auto end = std::find_if(begin, listed.end(),
                                  [&](const FoundPiece& p) { return p.holder != begin->holder; });
    std::vector<FoundPiece> first;
    std::copy_if(begin, end, std::back_inserter(first),
                 [](const FoundPiece& p) { return PieceNumberOf(p.name) == 0; });
    std::sort(first.begin(), first.end(),
              [](const FoundPiece& a, const FoundPiece& b) { return a.name < b.name; });
    for (FoundPiece& piece : first) {
      if (seen.insert(files::AsciiLowered(piece.name)).second) found.push_back(std::move(piece));
    }
    begin = end;
  }
  return found;
}

// Reads the whole piece; the length is what came before any failure.
PieceState Inspect(SourceList& sources, const FoundPiece& found, const PlannedPiece& planned) {
  PieceState state;
  const auto reader = sources.Open(found, planned.span);
  if (!reader) {
    state.word = N_("unreadable");
    state.failure = Tr("it cannot be opened");
    return state;
  }
  std::vector<std::uint8_t> buffer(kReadBytes);
  std::int32_t read = 0;
  do {
    read = reader->Read(buffer.data(), kReadBytes);
    state.length += read;
  } while (read == kReadBytes);
  state.failure = reader->Failure();
  const std::int64_t expected = planned.span.Length();
  state.word = !state.failure.empty()    ? N_("unreadable")
               : state.length < expected ? N_("short")
               : state.length > expected ? N_("long")
                                         : N_("present");
  return state;
}

// A piece read whole is judged by the PAR2 data too, when it counts.
const char* WordOf(const PieceState& state, std::optional<par2::PieceState> parity) {
  if (std::string_view(state.word) != "present" || !parity) return state.word;
  return *parity == par2::PieceState::Verified ? N_("verified") : N_("damaged");
}

// Whether the piece is there as planned.
bool PrintPiece(const PlannedPiece& planned, const FoundPiece& found, const PieceState& state,
                const ParityCheck& parity, std::ostream& out) {
  const char* word = WordOf(state, parity.StateOf(planned.name));
  out << "  " << DisplayText(planned.name) << "  " << Tr(word) << "  "
      << DisplayText(found.holder->Labels().front());
  const std::int64_t expected = planned.span.Length();
  if (!state.failure.empty()) {
    out << "  ("
        << Fill(Tr("cannot be read after {1} bytes: {2}"),
                {std::to_string(state.length), DisplayText(state.failure)})
        << ")";
  } else if (state.length != expected) {
    out << "  ("
        << Fill(Tr("{1} of {2} bytes"), {std::to_string(state.length), std::to_string(expected)})
        << ")";
  }
  out << "\n";
  const std::string_view shown(word);
  return shown == "present" || shown == "verified";
}

// One line for a run of missing pieces, however long: its first and last
// piece and the part of the file their data would fill.
void PrintMissing(const PiecePlan& plan, const PieceRun& run, const SourceList& sources,
                  std::ostream& out) {
  std::string names = DisplayText(plan.Piece(run.first).name);
  if (run.last != run.first) {
    names = Fill(Tr("{1} to {2}"), {names, DisplayText(plan.Piece(run.last).name)});
  }
  std::string searched;
  for (const std::string& label : sources.Labels()) searched += " " + DisplayText(label);
  out << "  "
      << Fill(Tr("{1}  missing  offset {2} length {3}  (searched{4})"),
              {names, std::to_string(run.fileOffset), std::to_string(run.dataBytes), searched})
      << "\n";
}

std::string HeaderProblemText(const HeaderReading& reading) {
  switch (reading.problem) {
    case HeaderProblem::ReadFailed:
      return Fill(Tr("no readable header ({1})"), {DisplayText(reading.failure)});
    case HeaderProblem::Short:
      return Fill(Tr("no readable header ({1} of {2} bytes)"),
                  {std::to_string(reading.bytesRead), std::to_string(BlockSize)});
    default:
      return Tr("no readable header (its sizes make no set)");
  }
}

// Nothing (after saying why) when the first piece gives no usable header.
std::optional<TPieceHeader> HeaderOf(SourceList& sources, const FoundPiece& first,
                                     std::ostream& out) {
  const auto reader = sources.Open(first, PieceSpan{.headerBytes = BlockSize});
  if (!reader) {
    out << DisplayText(first.place) << ": " << Tr("no readable header (it cannot be opened)")
        << "\n";
    return std::nullopt;
  }
  const HeaderReading reading = ReadPieceHeader(*reader);
  if (!reading.Usable()) {
    out << DisplayText(first.place) << ": " << HeaderProblemText(reading) << "\n";
    return std::nullopt;
  }
  return reading.header;
}

// Lines follow the pieces that are there and the runs of those that are not,
// never the number of pieces the header promises. Returns how many pieces
// are lost: missing, or not as planned.
std::int64_t CheckPieces(const PiecePlan& plan, const PieceCensus& census, SourceList& sources,
                         const ParityCheck& parity, std::ostream& out) {
  std::int64_t lost = 0;
  for (const SetStretch& stretch : census.Survey(plan)) {
    if (!stretch.found) {
      PrintMissing(plan, stretch.pieces, sources, out);
      lost += stretch.pieces.last - stretch.pieces.first + 1;
      continue;
    }
    const PlannedPiece planned = plan.Piece(stretch.pieces.first);
    const PieceState state = Inspect(sources, *stretch.found, planned);
    if (!PrintPiece(planned, *stretch.found, state, parity, out)) ++lost;
  }
  return lost;
}

bool CheckSet(const FoundPiece& first, SourceList& sources, const PieceCensus& census,
              const std::string& codePage, std::ostream& out) {
  const auto header = HeaderOf(sources, first, out);
  if (!header) return false;
  const auto name = RestoredName(header->FileName, codePage);
  if (!name) {
    out << DisplayText(first.place) << ": " << Tr("the header names no file that can be restored")
        << "\n";
    return false;
  }
  // As the restore looks for them: named after the first piece.
  const PiecePlan plan(*header, first.name);
  const bool rebuilt = !sources.FindPiece(first.name);
  out << DisplayText(*name) << "  ("
      << (rebuilt ? Tr("header rebuilt from PAR2 data")
                  : Fill(Tr("header in {1}"), {DisplayText(first.place)}))
      << ")\n"
      << "  " << SizesLine(*header, plan.Count()) << "\n";
  if (const std::string why = NotASetOnTheseDisks(plan, sources); !why.empty()) {
    out << "  " << why << "\n";
    return false;
  }
  const ParityCheck parity = CheckParity(sources, plan, out);
  const std::int64_t lost = CheckPieces(plan, census, sources, parity, out);
  return PrintSetVerdict(parity, lost, out);
}

}  // namespace

bool CheckSets(SourceList& sources, const std::string& codePage, std::ostream& out) {
  const std::vector<FoundPiece> listed = sources.ListPieces();
  std::vector<FoundPiece> firstPieces = AllFirstPieces(listed);
  // Then the first pieces that no SOURCE holds and PAR2 data can rebuild.
  CheckingSource rebuilt(sources, [](const std::string&) {});
  for (FoundPiece& piece : FirstPieces(rebuilt)) {
    const bool known = std::any_of(firstPieces.begin(), firstPieces.end(), [&](const auto& p) {
      return files::AsciiLowered(p.name) == files::AsciiLowered(piece.name);
    });
    if (!known) firstPieces.push_back(std::move(piece));
  }
  if (firstPieces.empty()) {
    out << Tr("no piece set found") << "\n";
    return false;
  }
  const PieceCensus census(listed);
  bool complete = true;
  for (const FoundPiece& first : firstPieces) {
    complete = CheckSet(first, sources, census, codePage, out) && complete;
  }
  return complete;
}

}  // namespace vellisk::cli
