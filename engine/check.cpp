/*
 * Finds the piece sets in the opened SOURCEs and judges each, or hands the work to CheckAgainst
 * when the request names a file. For sets, one listing feeds both the search for first pieces and
 * the census of what is there. Each first piece then leads through its header to a plan, the plan
 * to the PAR2 verdict, and both to the reading of the pieces, whose losses decide the set's state.
 * Findings are gathered in SetFindings on the way, so a set given up early still reports what was
 * learned.
 */
#include "engine/check.h"

#include <algorithm>
#include <iterator>
#include <set>

#include "core/piece_census.h"
#include "core/piece_naming.h"
#include "engine/check_against.h"
#include "engine/check_parity.h"
#include "engine/open_sources.h"
#include "platform/files/path_text.h"
#include "recovery/checking_source.h"

namespace vellisk::engine {
namespace {

constexpr std::int32_t kReadBytes = 64 * 1024;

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
      // Names are compared with ASCII case folded: if one SOURCE holds DATA and a later one data,
      // the second insert fails and the earlier piece stays.
      if (seen.insert(files::AsciiLowered(piece.name)).second) found.push_back(std::move(piece));
    }
    begin = end;
  }
  return found;
}

// Then the first pieces that no SOURCE holds and PAR2 data can rebuild, read
// through `rebuilt`.
std::vector<FoundPiece> EveryFirstPiece(CheckingSource& rebuilt,
                                        const std::vector<FoundPiece>& listed) {
  std::vector<FoundPiece> firstPieces = AllFirstPieces(listed);
  for (FoundPiece& piece : FirstPieces(rebuilt)) {
    // A first piece that some SOURCE holds is kept as listed; the one offered through PAR2 data is
    // added only for a name not yet known.
    const bool known = std::any_of(firstPieces.begin(), firstPieces.end(), [&](const auto& p) {
      return files::AsciiLowered(p.name) == files::AsciiLowered(piece.name);
    });
    if (!known) firstPieces.push_back(std::move(piece));
  }
  return firstPieces;
}

// The failure is tested first because a read that breaks off also leaves the length short, and
// would otherwise pass for a piece that merely ends early.
PieceCondition ConditionOf(const PieceFinding& piece) {
  if (!piece.failure.empty()) return PieceCondition::Unreadable;
  if (piece.length < piece.expected) return PieceCondition::Short;
  if (piece.length > piece.expected) return PieceCondition::Long;
  return PieceCondition::Present;
}

// A piece read whole is judged by the PAR2 data too, when it counts.
PieceCondition WithParity(PieceCondition condition, std::optional<par2::PieceState> parity) {
  // PAR2 data refines only a piece of the right length that was read without failure; a short,
  // long or unreadable one keeps that more exact finding.
  if (condition != PieceCondition::Present || !parity) return condition;
  return *parity == par2::PieceState::Verified ? PieceCondition::Verified : PieceCondition::Damaged;
}

// Reads the whole piece; the length is what came before any failure.
PieceFinding Inspect(SourceList& sources, const FoundPiece& found, const PlannedPiece& planned) {
  PieceFinding piece{.name = planned.name, .holder = found.holder->Labels().front()};
  piece.expected = planned.span.Length();
  const auto reader = sources.Open(found, planned.span);
  if (!reader) {
    piece.condition = PieceCondition::Unreadable;
    piece.unopenable = true;
    return piece;
  }
  std::vector<std::uint8_t> buffer(kReadBytes);
  std::int32_t read = 0;
  // A read that does not fill the buffer ends the loop. A piece of 150000 bytes takes reads of
  // 65536, 65536 and 18928; one of exactly 131072 needs a third read that brings nothing. The
  // length is counted without regard to the expected one, which is how a piece that is too long
  // shows.
  do {
    read = reader->Read(buffer.data(), kReadBytes);
    piece.length += read;
  } while (read == kReadBytes);
  piece.failure = reader->Failure();
  piece.why = reader->Reason();
  piece.condition = ConditionOf(piece);
  return piece;
}

PieceFinding MissingRun(const PiecePlan& plan, const PieceRun& run) {
  PieceFinding piece{.name = plan.Piece(run.first).name, .missing = true};
  if (run.last != run.first) piece.lastName = plan.Piece(run.last).name;
  piece.fileOffset = run.fileOffset;
  piece.dataBytes = run.dataBytes;
  return piece;
}

// The pieces that are there and the runs of those that are not, never the
// number of pieces the header promises.
void CheckPieces(const PiecePlan& plan, const PieceCensus& census, SourceList& sources,
                 SetFindings& set) {
  for (const SetStretch& stretch : census.Survey(plan)) {
    if (!stretch.found) {
      set.pieces.push_back(MissingRun(plan, stretch.pieces));
      // Both ends of the run are included: pieces 3 to 5 add 3 to the lost.
      set.lost += stretch.pieces.last - stretch.pieces.first + 1;
      continue;
    }
    const PlannedPiece planned = plan.Piece(stretch.pieces.first);
    PieceFinding piece = Inspect(sources, *stretch.found, planned);
    piece.condition = WithParity(piece.condition, ParityStateOf(set.parity, planned.name));
    // A piece that is there but short, long, unreadable or damaged is lost to the set just as a
    // missing one is.
    if (!piece.AsPlanned()) ++set.lost;
    set.pieces.push_back(std::move(piece));
  }
}

SetHeaderState HeaderStateOf(HeaderProblem problem) {
  switch (problem) {
    case HeaderProblem::None:
      return SetHeaderState::Usable;
    case HeaderProblem::ReadFailed:
      return SetHeaderState::ReadFailed;
    case HeaderProblem::Short:
      return SetHeaderState::Short;
    case HeaderProblem::BadSizes:
      break;
  }
  return SetHeaderState::BadSizes;
}

// False when the first piece gives no usable header.
bool ReadHeader(SourceList& sources, const FoundPiece& first, SetFindings& set) {
  // Only the header block is asked for, since the piece's data length is not known until the
  // header has been read.
  const auto reader = sources.Open(first, PieceSpan{.headerBytes = BlockSize});
  if (!reader) {
    set.headerState = SetHeaderState::Unopenable;
    return false;
  }
  const HeaderReading reading = ReadPieceHeader(*reader);
  set.headerState = HeaderStateOf(reading.problem);
  set.headerFailure = reading.failure;
  set.headerBytesRead = reading.bytesRead;
  set.header = reading.header;
  return reading.Usable();
}

SetFindings CheckSet(const FoundPiece& first, SourceList& sources, const PieceCensus& census,
                     const std::string& codePage) {
  SetFindings set{.place = first.place};
  // Preset so that both early returns below, for an unusable header and for a name that cannot be
  // restored, leave with this state; headerState tells them apart.
  set.state = SetState::NoHeader;
  if (!ReadHeader(sources, first, set)) return set;
  const auto name = RestoredName(set.header.FileName, codePage);
  if (!name) {
    set.headerState = SetHeaderState::NoFileName;
    return set;
  }
  set.name = *name;
  // As the restore looks for them: named after the first piece.
  const PiecePlan plan(set.header, first.name);
  // The header has been read by now, so if the SOURCEs themselves lack the piece, it came from
  // PAR2 data.
  set.headerRebuilt = !sources.FindPiece(first.name);
  set.pieceCount = plan.Count();
  // Asked before the PAR2 data and the pieces are gone through, so a header that promises more
  // pieces than these SOURCEs could hold ends the check here.
  set.notASet = NotASetOnTheseDisks(plan, sources);
  if (set.notASet) {
    set.state = SetState::NotASet;
    return set;
  }
  // This order matters: CheckPieces takes each piece's PAR2 state from set.parity, and JudgeSet
  // needs the count of lost pieces that CheckPieces leaves.
  set.parity = CheckParity(sources, plan);
  CheckPieces(plan, census, sources, set);
  set.state = JudgeSet(set.parity, set.lost);
  return set;
}

std::vector<SetFindings> CheckSets(SourceList& sources, const std::string& codePage) {
  const std::vector<FoundPiece> listed = sources.ListPieces();
  // Lives until all sets are checked, because the first pieces it supplies are not opened until
  // CheckSet. Its recovery notes are dropped.
  CheckingSource rebuilt(sources, [](const RecoveryNote&) {});
  const std::vector<FoundPiece> firstPieces = EveryFirstPiece(rebuilt, listed);
  const PieceCensus census(listed);
  std::vector<SetFindings> sets;
  for (const FoundPiece& first : firstPieces) {
    sets.push_back(CheckSet(first, sources, census, codePage));
  }
  return sets;
}

}  // namespace

bool CheckReport::Whole() const {
  if (sourcesUnreadable) return false;
  if (against) return against->whole;
  // The test for an empty list is needed because all_of is true of no elements, and finding no set
  // must not count as whole.
  return !sets.empty() && std::all_of(sets.begin(), sets.end(), [](const SetFindings& set) {
    return set.state == SetState::Whole;
  });
}

CheckReport Check(const CheckRequest& request, RunPort& run) {
  CheckReport report;
  auto opened = OpenSources(request.sources, request.codePage, true, run);
  if (!opened.list) {
    report.sourcesUnreadable = true;
    report.sourceFailure = opened.failure;
    return report;
  }
  report.searched = opened.list->Labels();
  if (request.against) {
    report.against =
        CheckAgainst(*opened.list, *request.against, request.sizeIndex, request.codePage);
  } else {
    report.sets = CheckSets(*opened.list, request.codePage);
  }
  return report;
}

}  // namespace vellisk::engine
