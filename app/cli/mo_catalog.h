#pragma once
// A compiled gettext catalogue (a .mo file, as msgfmt writes it), read
// without libintl: the Windows command line has none.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace vellisk::cli {

class MoCatalog {
 public:
  // Nothing when the bytes are not a whole catalogue.
  static std::optional<MoCatalog> Parse(std::string_view bytes);

  // The translation, or nullptr when the catalogue has none.
  const char* Find(std::string_view english) const;
  // The plural form for `count`, or nullptr when the catalogue has none.
  const char* FindPlural(std::string_view one, std::int64_t count) const;

 private:
  std::size_t FormFor(std::int64_t count) const;

  std::map<std::string, std::string, std::less<>> FTexts;  // msgid -> msgstr
  // The two plural rules a catalogue of ours uses: "nplurals=1" (Japanese)
  // has one form; anything else is chosen as English does (n != 1).
  bool FOneForm = false;
};

}  // namespace vellisk::cli
