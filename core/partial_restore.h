#pragma once
// A restore that writes NAME.part beside the target until the file is whole
// (the command line). One that stops keeps there the data of the whole
// pieces it restored, followed by a copy of the set's header; a later restore
// of the same set into the same folder knows the file by that copy and its
// length, and goes on after those pieces. A file of that name that does not
// fit so is someone else's: it is never written to.
#include <cstdint>
#include <string>

#include "core/piece_header.h"
#include "core/piece_set.h"
#include "core/piece_target.h"

namespace vellisk {

enum class PartialState { None, Resumable, Foreign };

struct PartialFile {
  PartialState state = PartialState::None;
  std::int32_t pieces = 0;     // Resumable: the whole pieces it holds
  std::int64_t dataBytes = 0;  // Resumable: their data, from the file's start
};

std::string PartialPath(const std::string& targetPath);

// What lies at `partPath` for the set of `plan`, whose first piece's header
// reads `header`.
PartialFile LookAtPartial(const std::string& partPath, const PiecePlan& plan,
                          const HeaderBytes& header);

// Ends a stopped restore's file after `dataBytes` (whole pieces from the
// start) and the header; false (the file's Failure() says why) when that fails.
bool KeepForResume(FileWriter& file, std::int64_t dataBytes, const HeaderBytes& header);

}  // namespace vellisk
