#pragma once
// The check as one procedure: the piece sets that the SOURCEs hold, each
// piece judged as a restore would read it (and by the set's PAR2 data when
// there is some), or every piece compared with what a split of a file
// writes. It only reads; the report holds every finding, in order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/piece_compare.h"
#include "core/piece_header.h"
#include "core/sources/open_source.h"
#include "engine/run_port.h"
#include "platform/files/native_text.h"
#include "recovery/parity_verify.h"

namespace vellisk::engine {

struct CheckRequest {
  std::vector<std::string> sources;
  // Of the header's name, and of the 8.3 names in disk images.
  std::string codePage = files::kHeaderCodePage;
  // Compare every piece with what a split of this file writes.
  std::optional<std::string> against;
  // With `against`: the piece size of that split, an entry of kPieceSizes;
  // by default what the set's first piece records, else the list's first.
  std::optional<int> sizeIndex;
};

enum class PieceCondition { Present, Short, Long, Unreadable, Verified, Damaged };

// One piece that is there, or a run of pieces that are not.
struct PieceFinding {
  std::string name;  // of the piece, or the first of the run
  bool missing = false;
  // A run of missing pieces: its last (empty for one piece), and the part of
  // the file their data would fill.
  std::string lastName;
  std::int64_t fileOffset = 0;
  std::int64_t dataBytes = 0;
  // A piece that is there: how it reads, in which SOURCE, its length
  // against the planned one, and why reading it stopped.
  PieceCondition condition = PieceCondition::Present;
  std::string holder;
  std::int64_t length = 0;
  std::int64_t expected = 0;
  bool unopenable = false;
  std::string failure;
  fat::FatReason why;  // the same, for a front end to word
  bool AsPlanned() const {
    return !missing &&
           (condition == PieceCondition::Present || condition == PieceCondition::Verified);
  }
};

// What the set's PAR2 data says.
struct ParityFindings {
  std::vector<std::string> places;     // where it is; empty when there is none
  bool usable = false;                 // a recovery set could be read from it
  ParityTrouble trouble;               // why it is not used, or damage passed over
  std::vector<std::string> notInData;  // pieces of the plan it does not name
  bool anotherSet = false;             // it describes other pieces
  // Usable and about the plan's very pieces: the verdict counts.
  std::optional<SetVerdict> verdict;
  bool Found() const { return !places.empty(); }
};

enum class SetHeaderState { Usable, Unopenable, ReadFailed, Short, BadSizes, NoFileName };
enum class SetState { Whole, ParityUnusable, NotWhole, NoHeader, NotASet };

struct SetFindings {
  std::string place;  // of the first piece
  SetHeaderState headerState = SetHeaderState::Usable;
  std::string headerFailure;         // ReadFailed
  std::int32_t headerBytesRead = 0;  // Short
  // A usable header: the file it names, where it came from, its sizes.
  std::string name;
  bool headerRebuilt = false;  // from PAR2 data, no SOURCE holding the piece
  TPieceHeader header;
  std::int64_t pieceCount = 0;
  // Not a set on these disks: the most pieces the SOURCEs given could hold,
  // fewer than the header promises.
  std::optional<std::int64_t> notASet;
  ParityFindings parity;
  std::vector<PieceFinding> pieces;
  std::int64_t lost = 0;  // pieces missing or not as planned
  SetState state = SetState::NotWhole;
};

enum class AgainstHalt {
  None,
  FileIsFolder,
  FileMissing,
  FileTooLarge,
  NameUnrecordable,
  FileUnopenable,  // see `failure`
  FileUnreadable   // while comparing the last piece listed; see `failure`
};

enum class PieceMatch { Compared, Missing, Unopenable, FileUnreadable };

struct PieceComparisonFinding {
  std::string name;
  PieceMatch match = PieceMatch::Compared;
  PieceComparison compared;
  std::int64_t expected = 0;  // the piece's planned length
  std::string place;          // where it was found
};

struct AgainstFindings {
  AgainstHalt halt = AgainstHalt::None;
  std::string failure;
  TPieceHeader header;
  std::int64_t pieceCount = 0;
  std::vector<PieceComparisonFinding> pieces;
  bool whole = false;  // every piece there, and as the split writes it
};

struct CheckReport {
  bool sourcesUnreadable = false;
  SourceFailure sourceFailure;        // why
  std::vector<std::string> searched;  // the SOURCEs' labels
  std::vector<SetFindings> sets;      // none: no piece set found
  std::optional<AgainstFindings> against;
  // At least one set found, and every set found whole; or, against a file,
  // every piece as the split writes it.
  bool Whole() const;
};

CheckReport Check(const CheckRequest& request, RunPort& run = SilentRun());

}  // namespace vellisk::engine
