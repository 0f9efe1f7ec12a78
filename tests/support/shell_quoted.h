#pragma once
// A word for a POSIX shell command line, quoted so that the shell passes it
// on unchanged, whatever characters it holds.
#include <string>

namespace vellisk::test {

std::string ShellQuoted(const std::string& word);

}  // namespace vellisk::test
