/*
 * Opens the SOURCEs in the order given and stops at the first failure, returning either all of
 * them or that failure.
 */
#include "engine/open_sources.h"

#include "core/sources/open_source.h"

namespace vellisk::engine {

OpenedSources OpenSources(const std::vector<std::string>& paths, const std::string& codePage,
                          bool atHand, RunPort& run) {
  std::vector<std::unique_ptr<PieceSource>> sources;
  for (const std::string& path : paths) {
    // Told before each opening, so three paths report 0, 1 and 2 of 3.
    run.SourcesOpening(sources.size(), paths.size());
    SourceOpening opening = OpenSource(path, codePage);
    if (!opening.source) {
      run.SourcesOpened();
      return {std::nullopt, opening.failure};
    }
    sources.push_back(std::move(opening.source));
  }
  run.SourcesOpened();
  return {SourceList(std::move(sources), atHand), {}};
}

}  // namespace vellisk::engine
