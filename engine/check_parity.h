#pragma once
// The check of one set against its PAR2 data, if any: each piece verified or
// damaged by its MD5, and whether what is lost can be rebuilt.
#include "core/piece_set.h"
#include "core/piece_source.h"
#include "engine/check.h"

namespace vellisk::engine {

ParityFindings CheckParity(PieceSource& sources, const PiecePlan& plan);

// What the PAR2 data says of one piece, when its verdict counts.
std::optional<par2::PieceState> ParityStateOf(const ParityFindings& parity,
                                              const std::string& name);

// The set's state from its parity and the count of lost pieces.
SetState JudgeSet(const ParityFindings& parity, std::int64_t lost);

}  // namespace vellisk::engine
