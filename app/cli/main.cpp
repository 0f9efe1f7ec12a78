// `vellisk`: the split and the restore on the Linux command line.
#include <unistd.h>

#include <iostream>

#include "app/cli/language.h"
#include "app/cli/run.h"

int main(int argc, char** argv) {
  vellisk::cli::ChooseLanguage();
  const std::vector<std::string> args(argv + 1, argv + argc);
  return vellisk::cli::Run(args, {std::cin, std::cout, std::cerr, isatty(STDERR_FILENO) == 1});
}
