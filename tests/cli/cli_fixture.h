#pragma once
// Runs of the real `vellisk` executable in a scratch folder.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace vellisk::test {

namespace fs = std::filesystem;

constexpr time_t kSomeTime = 1600000000;

time_t ModifiedAt(const fs::path& path);
std::string Slurp(const fs::path& path);
void Spill(const fs::path& path, const std::string& bytes);

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

class CliTest : public ::testing::Test {
 protected:
  CliTest();

  // Runs in the scratch folder with `input` on stdin.
  Result Run(const std::vector<std::string>& args, const std::string& input = "");
  // Runs as Run does, answering each question as it comes: `answer` hears
  // the question (its caption, text and "(y/n) ") and gives the line typed,
  // which the output then shows after it, as a terminal would.
  using Answerer = std::function<std::string(const std::string& question)>;
  Result Converse(const std::vector<std::string>& args, const Answerer& answer);
  // The language runs speak: English (LC_ALL=C.UTF-8) unless a test asks
  // for another locale, such as "ja_JP.UTF-8" or "en_US.UTF-8".
  void UseLocale(const std::string& locale) { FLocale = locale; }
  void SpeakJapanese() { UseLocale("ja_JP.UTF-8"); }
  // From now on a run that outlives `seconds` is killed (its status then is
  // 137), so that a run that would go on for hours fails the test instead.
  void KillRunsAfter(int seconds) { FTimeLimit = seconds; }
  // From now on each Run measures the program's peak resident set (with GNU
  // time, whose own small peak is all a child inherits, and without the
  // quarantine of freed memory that AddressSanitizer keeps), which
  // LastPeakKiB() then gives.
  void MeasurePeakMemory() { FMeasurePeak = true; }
  long LastPeakKiB() const { return FLastPeakKiB; }
  fs::path Path(const std::string& name) const { return FDir / fs::u8path(name); }
  // A relative path ("disk/x.000") as the program under test shows it in a
  // message: the Windows build joins folder and name with "\".
  static std::string Shown(std::string path);
  // A file of random bytes with kSomeTime as its modification time.
  std::string MakeFile(const std::string& name, std::size_t size);
  // What mcopy reads of `name` in the image `image`; 8.3 names in the code
  // page of a Japanese DOS, as the split writes them.
  std::string Mcopied(const std::string& image, const std::string& name);
  // fsck.fat finds nothing to mend in the image `image`.
  void ExpectSound(const std::string& image);

 private:
  TempFolder FScratch;
  std::string CommandLine(const std::vector<std::string>& args) const;

  fs::path FDir;
  int FTimeLimit = 0;
  std::string FLocale = "C.UTF-8";
  bool FMeasurePeak = false;
  long FLastPeakKiB = -1;
};

}  // namespace vellisk::test
