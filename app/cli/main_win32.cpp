// `vellisk-cli.exe`: the command line on Windows, the same commands as on
// Linux. Arguments come in as UTF-16 and are UTF-8 inside, as every path of
// this program's file layer.
#include <windows.h>

#include <istream>
#include <ostream>

#include "app/cli/console_win32.h"
#include "app/cli/language.h"
#include "app/cli/run.h"

int main() {
  // No "insert a disk" box from the system: an empty drive is this
  // program's to report.
  SetErrorMode(SEM_FAILCRITICALERRORS);
  vellisk::cli::ChooseLanguage();
  vellisk::cli::ConsoleInput inBuffer;
  vellisk::cli::ConsoleOutput outBuffer(STD_OUTPUT_HANDLE);
  vellisk::cli::ConsoleOutput errBuffer(STD_ERROR_HANDLE);
  std::istream in(&inBuffer);
  std::ostream out(&outBuffer);
  std::ostream err(&errBuffer);
  err.setf(std::ios::unitbuf);
  const int status =
      vellisk::cli::Run(vellisk::cli::Utf8Arguments(), {in, out, err, errBuffer.IsConsole()});
  out.flush();
  return status;
}
