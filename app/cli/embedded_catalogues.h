#pragma once
// The compiled catalogues built into the Windows command line (generated
// from po/*.po at build time).
#include <cstddef>
#include <string_view>

namespace vellisk::cli {

struct EmbeddedCatalogue {
  const char* language;  // "ja"
  std::string_view bytes;
};

extern const EmbeddedCatalogue kEmbeddedCatalogues[];
extern const std::size_t kEmbeddedCatalogueCount;

}  // namespace vellisk::cli
