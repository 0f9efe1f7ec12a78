#include <windows.h>

#include <cstdlib>
#include <optional>

#include "app/cli/embedded_catalogues.h"
#include "app/cli/language.h"
#include "app/cli/mo_catalog.h"

namespace vellisk::cli {
namespace {

std::optional<MoCatalog> gCatalog;

// "ja_JP.UTF-8" or "ja:en" names Japanese first: the language is what comes
// before "_", ".", "@" or ":".
std::string LanguageOfLocaleName(const char* name) {
  const std::string text(name);
  return text.substr(0, text.find_first_of("_.@:"));
}

// As GNU programs on Windows do: the locale variables first (LANGUAGE only
// beside a locale that names a language), then the user's UI language.
std::string UserLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::string language = LanguageOfLocaleName(value);
    if (language == "C" || language == "POSIX") return "en";
    const char* preferred = std::getenv("LANGUAGE");
    return preferred != nullptr && *preferred != '\0' ? LanguageOfLocaleName(preferred) : language;
  }
  return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? "ja" : "en";
}

}  // namespace

void ChooseLanguage() {
  const std::string language = UserLanguage();
  for (std::size_t i = 0; i < kEmbeddedCatalogueCount; ++i) {
    if (language == kEmbeddedCatalogues[i].language) {
      gCatalog = MoCatalog::Parse(kEmbeddedCatalogues[i].bytes);
    }
  }
}

const char* Tr(const char* english) {
  const char* text = gCatalog ? gCatalog->Find(english) : nullptr;
  return text != nullptr ? text : english;
}

const char* TrN(const char* one, const char* many, std::int64_t count) {
  const char* text = gCatalog ? gCatalog->FindPlural(one, count) : nullptr;
  if (text != nullptr) return text;
  return count == 1 || count == -1 ? one : many;
}

}  // namespace vellisk::cli
