#pragma once
// The SOURCEs a restore or a check reads from, opened together.
#include <optional>
#include <string>
#include <vector>

#include "core/sources/open_source.h"
#include "core/sources/source_list.h"
#include "engine/run_port.h"

namespace vellisk::engine {

struct OpenedSources {
  std::optional<SourceList> list;  // nothing when one cannot be read
  SourceFailure failure;           // then why
};

// `atHand`: every disk is here already. Many image SOURCEs take a while: the
// run port hears how far the opening got.
OpenedSources OpenSources(const std::vector<std::string>& paths, const std::string& codePage,
                          bool atHand, RunPort& run);

}  // namespace vellisk::engine
