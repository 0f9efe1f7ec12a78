#pragma once
// What the recovery stage tells the user beside the questions: which PAR2
// data it uses or why it uses none, what it rebuilt and what it could not.
// Values only; each front end words them.
#include <cstdint>
#include <string>
#include <vector>

#include "core/transfer_port.h"
#include "recovery/par2/set_reader.h"
#include "recovery/par2/set_repair.h"

namespace vellisk {

// Why the PAR2 files found are not used, or the damage passed over in them.
struct ParityTrouble {
  struct Unread {
    std::string place;
    bool opened = true;   // false: it could not be opened at all
    std::string failure;  // the system's words, when it gave any
  };
  std::vector<Unread> unread;                     // files that could not be read to their end
  par2::SetProblem set = par2::SetProblem::None;  // why no set was assembled
  std::string concerning;                         // the file of the set that problem is about
  std::vector<par2::Fault> faults;                // the first damage found
  std::uint64_t faultCount = 0;

  bool Empty() const { return unread.empty() && set == par2::SetProblem::None && faultCount == 0; }
};

// How a piece was found lost.
struct LostState {
  par2::Damage damage = par2::Damage::None;  // None: missing, or unreadable when `failure` says so
  std::uint64_t readBytes = 0;               // what was read of it
  std::string failure;                       // why reading stopped, in the system's words
  bool unreadable = false;
};

enum class RecoveryEvent {
  DataNotUsed,        // stem, trouble
  DataUsed,           // places, recoverable, trouble (damage passed over)
  PieceRebuilt,       // piece, lost; places when the data came on its own disk
  PieceNotRebuilt,    // piece, lost, why
  PieceNotInData,     // piece, places
  EveryPieceMatches,  // places
};

struct RecoveryNote {
  RecoveryEvent event = RecoveryEvent::DataUsed;
  std::string stem;
  std::vector<std::string> places;  // the PAR2 files read, as messages show them
  std::size_t recoverable = 0;
  ParityTrouble trouble;
  std::string piece;
  LostState lost;
  TUnrebuiltData why;
};

// Why the recovery data rebuilt nothing, as the restore reports it.
TUnrebuiltData UnrebuiltBy(const par2::RebuildOutcome& outcome);

}  // namespace vellisk
