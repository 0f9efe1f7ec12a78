#pragma once
// A second, strict reading of a FAT12/FAT16 image, written apart from the
// project's reader and writer so that it can judge them: it parses the boot
// sector, follows every chain of every folder and gathers each file's bytes
// and long name, and says what is unsound instead of guessing around it.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vellisk::test {

struct IndependentFile {
  std::string longName;  // as UTF-16 code units narrowed where ASCII; empty when none
  std::vector<std::uint8_t> bytes;
};

struct IndependentReading {
  // Keyed by the folder path of 8.3 names and the entry's 11 name bytes.
  std::map<std::string, IndependentFile> files;
  std::size_t allocatedUnowned = 0;  // clusters marked used that no chain reaches
};

// The files, or the first reason the image is unsound: a chain that leaves
// the disk, loops, is shared or does not fit its size; FAT copies that
// differ; a long-name part that ends at no file; a live entry past the end.
struct IndependentResult {
  std::optional<IndependentReading> reading;
  std::string fault;
};
IndependentResult ReadIndependently(const std::vector<std::uint8_t>& image);

}  // namespace vellisk::test
