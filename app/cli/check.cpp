#include "app/cli/check.h"

#include <algorithm>
#include <ostream>
#include <set>

#include "app/cli/piece_info.h"
#include "platform/files/path_text.h"
#include "transfer/piece_naming.h"
#include "transfer/piece_set.h"

namespace vellisk::cli {
namespace {

// A header this large in piece count cannot come from a real disk set;
// listing it would only flood the terminal.
constexpr std::int64_t kMostPiecesListed = 100000;
constexpr std::int32_t kReadBytes = 64 * 1024;

struct PieceState {
  const char* word = "missing";
  std::optional<FoundPiece> found;
  std::int64_t length = 0;
  std::string failure;  // why it cannot be read further
};

// Every first piece, each name once: the first SOURCE that holds it wins, as
// in the restore. Within a SOURCE, by name.
std::vector<FoundPiece> AllFirstPieces(SourceList& sources) {
  std::vector<FoundPiece> found;
  std::set<std::string> seen;
  for (const auto& source : sources.Sources()) {
    std::vector<FoundPiece> first = FirstPieces(*source);
    std::sort(first.begin(), first.end(),
              [](const FoundPiece& a, const FoundPiece& b) { return a.name < b.name; });
    for (FoundPiece& piece : first) {
      if (seen.insert(files::AsciiLowered(piece.name)).second) found.push_back(std::move(piece));
    }
  }
  return found;
}

// Reads the whole piece; the length is what came before any failure.
void Measure(SourceList& sources, const PlannedPiece& planned, PieceState& state) {
  const auto reader = sources.Open(*state.found, planned.span);
  if (!reader) {
    state.failure = "it cannot be opened";
    return;
  }
  std::vector<std::uint8_t> buffer(kReadBytes);
  std::int32_t read = 0;
  do {
    read = reader->Read(buffer.data(), kReadBytes);
    state.length += read;
  } while (read == kReadBytes);
  state.failure = reader->Failure();
}

PieceState Inspect(SourceList& sources, const PlannedPiece& planned) {
  PieceState state;
  state.found = sources.FindPiece(planned.name);
  if (!state.found) return state;
  Measure(sources, planned, state);
  const std::int64_t expected = planned.span.Length();
  state.word = !state.failure.empty()    ? "unreadable"
               : state.length < expected ? "short"
               : state.length > expected ? "long"
                                         : "present";
  return state;
}

void PrintPiece(const PlannedPiece& planned, const PieceState& state, const SourceList& sources,
                std::ostream& out) {
  out << "  " << planned.name << "  " << state.word;
  if (!state.found) {
    out << "  (searched";
    for (const std::string& label : sources.Labels()) out << " " << label;
    out << ")\n";
    return;
  }
  out << "  " << state.found->holder->Labels().front();
  const std::int64_t expected = planned.span.Length();
  if (!state.failure.empty()) {
    out << "  (cannot be read after " << state.length << " bytes: " << state.failure << ")";
  } else if (state.length != expected) {
    out << "  (" << state.length << " of " << expected << " bytes)";
  }
  out << "\n";
}

std::string HeaderProblemText(const HeaderReading& reading) {
  switch (reading.problem) {
    case HeaderProblem::ReadFailed:
      return "no readable header (" + reading.failure + ")";
    case HeaderProblem::Short:
      return "no readable header (" + std::to_string(reading.bytesRead) + " of " +
             std::to_string(BlockSize) + " bytes)";
    default:
      return "no readable header (its sizes make no set)";
  }
}

// Nothing (after saying why) when the first piece gives no usable header.
std::optional<TPieceHeader> HeaderOf(SourceList& sources, const FoundPiece& first,
                                     std::ostream& out) {
  const auto reader = sources.Open(first, PieceSpan{.headerBytes = BlockSize});
  if (!reader) {
    out << first.place << ": no readable header (it cannot be opened)\n";
    return std::nullopt;
  }
  const HeaderReading reading = ReadPieceHeader(*reader);
  if (!reading.Usable()) {
    out << first.place << ": " << HeaderProblemText(reading) << "\n";
    return std::nullopt;
  }
  return reading.header;
}

bool CheckSet(const FoundPiece& first, SourceList& sources, const std::string& codePage,
              std::ostream& out) {
  const auto header = HeaderOf(sources, first, out);
  if (!header) return false;
  const auto name = RestoredName(header->FileName, codePage);
  if (!name) {
    out << first.place << ": the header names no file that can be restored\n";
    return false;
  }
  // As the restore looks for them: named after the first piece.
  const PiecePlan plan(*header, first.name);
  out << *name << "  (header in " << first.place << ")\n"
      << "  size " << header->FileSize << ", time " << TimeText(header->FileDate) << ", piece size "
      << header->PieceSize << ", " << plan.Count() << " pieces\n";
  if (plan.Count() > kMostPiecesListed) {
    out << "  too many pieces for a disk set\n";
    return false;
  }
  bool complete = true;
  for (std::int32_t k = 0; k < plan.Count(); ++k) {
    const PlannedPiece planned = plan.Piece(k);
    const PieceState state = Inspect(sources, planned);
    PrintPiece(planned, state, sources, out);
    complete = complete && std::string_view(state.word) == "present";
  }
  return complete;
}

}  // namespace

bool CheckSets(SourceList& sources, const std::string& codePage, std::ostream& out) {
  const std::vector<FoundPiece> firstPieces = AllFirstPieces(sources);
  if (firstPieces.empty()) {
    out << "no piece set found\n";
    return false;
  }
  bool complete = true;
  for (const FoundPiece& first : firstPieces) {
    complete = CheckSet(first, sources, codePage, out) && complete;
  }
  return complete;
}

}  // namespace vellisk::cli
