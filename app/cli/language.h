#pragma once
// The command line's texts in the user's language: the gettext catalogues of
// the domain "vellisk", whose message ids are the English texts, so that
// English is what shows where no catalogue fits.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vellisk::cli {

// Picks the catalogue once, before any text is worded. Linux: the locale
// (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) and the catalogues installed beside
// the program. Windows: those variables too, as GNU programs there read
// them, else the user's UI language, from the catalogues built into the exe.
void ChooseLanguage();

// The text in the chosen language.
const char* Tr(const char* english);
// The form for `count`: `one` and `many` are the English singular and plural.
const char* TrN(const char* one, const char* many, std::int64_t count);

// The pattern with "{1}", "{2}", ... replaced by the values in turn; a
// translation may put them in another order.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> values);

}  // namespace vellisk::cli

// Marks a text that is translated later, where it is used; NP_ marks a
// singular and its plural, as two values.
#define N_(text) text
#define NP_(one, many) one, many
