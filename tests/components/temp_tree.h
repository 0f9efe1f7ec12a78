#pragma once
// A folder of the test's own under the temporary folder, removed afterwards.
// Paths are ANSI code-page strings, as the chooser takes them.
#include <string>
#include <vector>

namespace vellisk_test {

class TempTree {
 public:
  TempTree();
  ~TempTree();
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& Root() const { return root_; }
  // Creates a folder (or a file) under the root and returns its path.
  std::string Folder(const std::string& name);
  std::string File(const std::string& name);

 private:
  std::string root_;
  std::vector<std::string> folders_;
  std::vector<std::string> files_;
};

// Lists a folder once. Under Wine the shell's id list of a folder carries its
// last-access time, which the first listing changes; a folder not yet read
// may then not be found by path in the dialog.
void ReadOnce(const std::string& folder);

}  // namespace vellisk_test
