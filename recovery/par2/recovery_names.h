#pragma once
// The names of a set's PAR2 files beside its pieces NAME.000, NAME.001...,
// made and read here alone; `stem` is NAME.
//   NAME.par2                      the description (the index)
//   NAME.part2.par2, ...           the further parts of a description cut
//                                  over several disks
//   NAME.copy.par2, NAME.copy2.par2, ...  its copy, after the slices
//   NAME.volE+1.par2               the recovery file of exponent E, one slice,
//                                  numbered as par2cmdline numbers them:
//                                  NAME.vol00+1.par2 to NAME.vol11+1.par2 of twelve
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vellisk::par2 {

inline constexpr std::string_view kPar2Ending = ".par2";

std::string IndexFileName(std::string_view stem);
std::string RecoveryFileName(std::string_view stem, std::uint32_t exponent = 0,
                             std::uint32_t count = 1);
// Part `part` (from 0) of the description, before the slices (`copy` 0) or
// after them (1).
std::string DescriptionFileName(std::string_view stem, std::size_t part, std::size_t copy);
// NAME.vol*.par2: any recovery file, as one is asked for.
std::string AnyRecoveryFileName(std::string_view stem);

struct Par2Name {
  std::string stem;      // as spelled in the name
  bool further = false;  // a recovery file or a part or copy, not NAME.par2
};

// What a file name says, ASCII letter case ignored (DOS may have written
// it): nothing for a name that does not end in .par2.
std::optional<Par2Name> ParsePar2Name(std::string_view name);

}  // namespace vellisk::par2
