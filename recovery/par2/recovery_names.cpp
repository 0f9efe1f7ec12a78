/*
 * Makes the names of a set's PAR2 files from its stem, and takes such names apart again. Parsing
 * ignores ASCII case and looks at no more than the ending and the last tag before it, so it yields
 * the stem and whether the file is a further one, but no numbers.
 */
#include "recovery/par2/recovery_names.h"

#include <algorithm>

namespace vellisk::par2 {
namespace {

// `lowered` must already be in lower case, as only the other side is converted. The size test
// keeps std::equal from running past the end of text.
bool StartsWithLowered(std::string_view text, std::string_view lowered) {
  return text.size() >= lowered.size() &&
         std::equal(lowered.begin(), lowered.end(), text.begin(), [](char want, char have) {
           return want == (have >= 'A' && have <= 'Z' ? static_cast<char>(have - 'A' + 'a') : have);
         });
}

bool EndsWithLowered(std::string_view text, std::string_view lowered) {
  return text.size() >= lowered.size() &&
         StartsWithLowered(text.substr(text.size() - lowered.size()), lowered);
}

// The tag between NAME and .par2 of the further files.
bool IsFurtherTag(std::string_view tag) {
  // Whatever follows these beginnings is accepted.
  return StartsWithLowered(tag, ".vol") || StartsWithLowered(tag, ".part") ||
         StartsWithLowered(tag, ".copy");
}

}  // namespace

std::string IndexFileName(std::string_view stem) {
  return std::string(stem) + std::string(kPar2Ending);
}

// The first number as wide as the count's, as par2cmdline writes it.
std::string RecoveryFileName(std::string_view stem, std::uint32_t exponent, std::uint32_t count) {
  // Exponent 3 with a count of 100 gives 003; a number already wide enough is left as it is.
  std::string number = std::to_string(exponent);
  const std::size_t width = std::to_string(count).size();
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  return std::string(stem) + ".vol" + number + "+1" + std::string(kPar2Ending);
}

std::string DescriptionFileName(std::string_view stem, std::size_t part, std::size_t copy) {
  if (copy == 0 && part == 0) return IndexFileName(stem);
  // Parts count from 0 but are named from 1, and the first carries no number: part 1 is named
  // .part2, or .copy2 in a copy.
  const std::string number = part == 0 ? "" : std::to_string(part + 1);
  return std::string(stem) + (copy == 0 ? ".part" : ".copy") + number + std::string(kPar2Ending);
}

std::string AnyRecoveryFileName(std::string_view stem) {
  return std::string(stem) + ".vol*" + std::string(kPar2Ending);
}

std::optional<Par2Name> ParsePar2Name(std::string_view name) {
  if (!EndsWithLowered(name, kPar2Ending)) return std::nullopt;
  std::string_view stem = name.substr(0, name.size() - kPar2Ending.size());
  const std::size_t dot = stem.rfind('.');
  // A stem may have dots of its own: NAME.tar.par2 keeps NAME.tar, and NAME.tar.vol0+1.par2 loses
  // only the .vol0+1.
  const bool further = dot != std::string_view::npos && IsFurtherTag(stem.substr(dot));
  if (further) stem = stem.substr(0, dot);
  return Par2Name{std::string(stem), further};
}

}  // namespace vellisk::par2
