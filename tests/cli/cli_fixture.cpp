#include "tests/cli/cli_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <fstream>
#include <random>
#include <sstream>

#include "tests/support/shell_quoted.h"

namespace vellisk::test {

time_t ModifiedAt(const fs::path& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mtime;
}

std::string Slurp(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

void Spill(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

CliTest::CliTest() : FDir(FScratch.Path()) {
  fs::create_directories(FDir / "disk");
  fs::create_directories(FDir / "out");
}

Result CliTest::Run(const std::vector<std::string>& args, const std::string& input) {
  Spill(FDir / ".in", input);
  std::string command = "cd " + ShellQuoted(FDir.string()) + " && ";
  if (FTimeLimit > 0) command += "timeout -s KILL " + std::to_string(FTimeLimit) + " ";
  command += ShellQuoted(VELLISK_EXE);
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  command += " <.in >.out 2>.err";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(FDir / ".out"), Slurp(FDir / ".err")};
}

std::string CliTest::MakeFile(const std::string& name, std::size_t size) {
  std::mt19937 random(static_cast<unsigned>(size));
  std::string bytes(size, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  Spill(Path(name), bytes);
  // An even second: the header keeps two-second steps.
  const utimbuf times{kSomeTime, kSomeTime};
  utime(Path(name).c_str(), &times);
  return bytes;
}

}  // namespace vellisk::test
