// vellisk_robot: drives Vellisk.exe from outside, one step per run.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/wine/robot/commands.h"
#include "tests/wine/robot/failure.h"
#include "tests/wine/robot/robot_text.h"

namespace {

// Writes the bytes by count and flushes, so the text is out before the process ends.
void Write(FILE* stream, const std::string& utf8) {
  fwrite(utf8.data(), 1, utf8.size(), stream);
  fflush(stream);
}

// Each argument brings its own leading space, which is why the messages below end in "at" and
// "command" without one.
std::string CommandLine(const std::vector<std::wstring>& args) {
  std::string line;
  for (const std::wstring& arg : args) line += robot::Cat(" ", robot::Printable(arg));
  return line;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  // Coordinates in real pixels, like those of the program, which is DPI aware.
  SetProcessDPIAware();
  // Text mode would turn each "\n" into "\r\n"; binary mode passes the UTF-8 bytes unchanged.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  const std::vector<std::wstring> args(argv + 1, argv + argc);
  std::string out;
  try {
    // `out` is printed only when the command returns, so a failed step leaves stdout empty here.
    robot::RunCommand(args, out);
    Write(stdout, out);
    return 0;
  } catch (const robot::Failure& failure) {
    // Failure is itself a std::exception, so its handler has to come first to keep exit code 1
    // apart from 2.
    Write(stderr, robot::Cat("robot FAILED at", CommandLine(args), "\n  ", failure.what(), "\n"));
    return 1;
  } catch (const std::exception& error) {
    Write(stderr, robot::Cat("robot: bad command", CommandLine(args), ": ", error.what(), "\n",
                             robot::kUsage));
    return 2;
  }
}
