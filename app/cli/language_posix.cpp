#include <libintl.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <system_error>

#include "app/cli/language.h"

namespace vellisk::cli {
namespace {

constexpr char kDomain[] = "vellisk";

// The catalogues beside the program in its build tree ("locale"), else
// where an installation puts them relative to the program (share/locale),
// so that an installed tree can be moved.
std::filesystem::path CatalogueFolder() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (error) return VELLISK_LOCALEDIR;
  const fs::path beside = program.parent_path() / "locale";
  if (fs::is_directory(beside, error)) return beside;
  return program.parent_path().parent_path() / "share" / "locale";
}

}  // namespace

void ChooseLanguage() {
  std::setlocale(LC_ALL, "");
  bindtextdomain(kDomain, CatalogueFolder().c_str());
  bind_textdomain_codeset(kDomain, "UTF-8");
  textdomain(kDomain);
}

const char* Tr(const char* english) {
  return dgettext(kDomain, english);
}

const char* TrN(const char* one, const char* many, std::int64_t count) {
  return dngettext(kDomain, one, many, static_cast<unsigned long>(count < 0 ? -count : count));
}

}  // namespace vellisk::cli
