#include "tests/cli/cli_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "tests/fat/support/fat_images.h"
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

namespace {

// Another build of the program can stand in for the one built here: the
// Windows one, started under Wine by a script that VELLISK_CLI names
// (VELLISK_CLI_SEPARATOR then says how it joins a folder and a name).
std::string ProgramUnderTest() {
  const char* other = std::getenv("VELLISK_CLI");
  return other != nullptr && *other != '\0' ? other : VELLISK_EXE;
}

// The locale as a user sets it: LANG alone. Under Wine only LANGUAGE is set,
// which the Windows build reads as GNU programs do, beside the Wine bed's
// LC_ALL: that sets the system's code page the test runs under.
std::string LanguageVariables(const std::string& locale) {
  const char* other = std::getenv("VELLISK_CLI");
  if (other != nullptr && *other != '\0') {
    return std::string("LANGUAGE=") + (locale.starts_with("ja") ? "ja" : "en") + " ";
  }
  return "env -u LC_ALL -u LC_MESSAGES -u LANGUAGE LANG=" + locale + " ";
}

}  // namespace

std::string CliTest::Shown(std::string path) {
  const char* separator = std::getenv("VELLISK_CLI_SEPARATOR");
  if (separator == nullptr || *separator == '\0') return path;
  for (char& c : path) {
    if (c == '/') c = *separator;
  }
  return path;
}

CliTest::CliTest() : FDir(FScratch.Path()) {
  fs::create_directories(FDir / "disk");
  fs::create_directories(FDir / "out");
}

std::string CliTest::CommandLine(const std::vector<std::string>& args) const {
  std::string command = "cd " + ShellQuoted(FDir.string()) + " && ";
  command += LanguageVariables(FLocale);
  if (FTimeLimit > 0) command += "timeout -s KILL " + std::to_string(FTimeLimit) + " ";
  // A sanitizer's quarantine would hold freed memory and count it.
  if (FMeasurePeak) {
    command +=
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=0\" "
        "/usr/bin/time -q -f %M -o .peak ";
  }
  command += ShellQuoted(ProgramUnderTest());
  for (const std::string& arg : args) command += " " + ShellQuoted(arg);
  return command;
}

Result CliTest::Run(const std::vector<std::string>& args, const std::string& input) {
  Spill(FDir / ".in", input);
  const std::string command = CommandLine(args) + " <.in >.out 2>.err";
  const int raw = std::system(command.c_str());
  if (FMeasurePeak) FLastPeakKiB = std::atol(Slurp(FDir / ".peak").c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(FDir / ".out"), Slurp(FDir / ".err")};
}

// The program's stdin and stdout are pipes; a question is an output that
// ends in "(y/n) " and waits for its line.
Result CliTest::Converse(const std::vector<std::string>& args, const Answerer& answer) {
  signal(SIGPIPE, SIG_IGN);  // a run that ended early must fail the test, not end it
  int toProgram[2];
  int fromProgram[2];
  if (pipe(toProgram) != 0 || pipe(fromProgram) != 0) return {};
  const std::string command = CommandLine(args) + " 2>.err";
  const pid_t child = fork();
  if (child == 0) {
    dup2(toProgram[0], 0);
    dup2(fromProgram[1], 1);
    for (const int fd : {toProgram[0], toProgram[1], fromProgram[0], fromProgram[1]}) close(fd);
    execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(toProgram[0]);
  close(fromProgram[1]);
  std::string out;
  char c = 0;
  while (read(fromProgram[0], &c, 1) == 1) {
    out += c;
    if (!out.ends_with("(y/n) ")) continue;
    const std::size_t start = out.rfind("\n[");
    const std::string line = answer(out.substr(start == std::string::npos ? 0 : start + 1)) + "\n";
    out += line;
    if (write(toProgram[1], line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
  }
  close(toProgram[1]);
  close(fromProgram[0]);
  int raw = 0;
  waitpid(child, &raw, 0);
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out, Slurp(FDir / ".err")};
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

std::string CliTest::Mcopied(const std::string& image, const std::string& name) {
  const fs::path out = Path(".mcopied");
  fs::remove(out);
  Spill(Path(".mtoolsrc"), "default_codepage=932\n");
  const ToolRun run = RunTool("MTOOLSRC=" + ShellQuoted(Path(".mtoolsrc").string()) + " " +
                              Mtools("mcopy -n", Path(image)) + " " + ShellQuoted("::/" + name) +
                              " " + ShellQuoted(out.string()));
  EXPECT_EQ(run.status, 0) << run.output;
  return Slurp(out);
}

void CliTest::ExpectSound(const std::string& image) {
  const ToolRun fsck = RunTool("fsck.fat -n " + ShellQuoted(Path(image).string()));
  EXPECT_EQ(fsck.status, 0) << image << ": " << fsck.output;
}

}  // namespace vellisk::test
