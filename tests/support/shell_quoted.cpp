/*
 * Wraps a word in single quotes, where a POSIX shell takes every character but the quote itself
 * literally.
 */
#include "tests/support/shell_quoted.h"

namespace vellisk::test {

std::string ShellQuoted(const std::string& word) {
  std::string quoted = "'";
  // A quote closes the quoting, stands escaped and opens it again: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace vellisk::test
