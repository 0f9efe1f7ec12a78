#pragma once
// The console's standard handles as the streams of a run, in place of the
// C runtime's, which would convert nothing.

// Standard output or error as Windows shows it: UTF-16 through WriteConsoleW
// on a console, whatever its code page; the program's UTF-8 bytes unchanged
// (no CR added) when redirected to a file or a pipe.
#include <windows.h>

#include <streambuf>
#include <string>
#include <vector>

namespace vellisk::cli {

class ConsoleOutput : public std::streambuf {
 public:
  explicit ConsoleOutput(DWORD standardHandle);
  ~ConsoleOutput() override { sync(); }

  bool IsConsole() const { return FConsole; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  void WriteToConsole();
  bool WriteToFile();

  HANDLE FHandle;
  bool FConsole = false;
  bool FTerminalSequences = false;  // the console itself erases a line on ESC [ K
  bool FFailed = false;
  std::string FPending;  // UTF-8 not yet written; on a console maybe half a character
};

// Standard input as UTF-8 lines ending in "\n" alone: typed on a console
// (ReadConsoleW, whatever its code page), or the bytes of a file or a pipe.
class ConsoleInput : public std::streambuf {
 public:
  ConsoleInput();

 protected:
  int_type underflow() override;

 private:
  std::string ReadSome();

  HANDLE FHandle;
  bool FConsole = false;
  std::string FBuffer;
};

// The arguments after the program's name, as UTF-8.
std::vector<std::string> Utf8Arguments();

}  // namespace vellisk::cli
