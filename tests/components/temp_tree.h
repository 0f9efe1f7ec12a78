#pragma once
// A folder of the test's own under the temporary folder, removed afterwards,
// with everything in it read once as the shell's dialog needs (ReadOnce).
// Paths are ANSI code-page strings, as the chooser takes them.
#include <string>

#include "tests/support/temp_folder.h"

namespace vellisk_test {

class TempTree {
 public:
  TempTree();

  const std::string& Root() const { return FRoot; }
  // Creates a folder (or a file) under the root and returns its path.
  std::string Folder(const std::string& name);
  std::string File(const std::string& name);

 private:
  vellisk::test::TempFolder FFolder;
  std::string FRoot;  // its long form: the dialog shows no 8.3 names
};

// Lists a folder once. Under Wine the shell's id list of a folder carries its
// last-access time, which the first listing changes; a folder not yet read
// may then not be found by path in the dialog.
void ReadOnce(const std::string& folder);

}  // namespace vellisk_test
