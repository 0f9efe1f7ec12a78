#pragma once
// A fresh folder of the test's own under the system's temporary folder,
// removed with everything in it when the test is done. Every test suite takes
// its scratch folders from here.
#include <string>
#include <string_view>

namespace vellisk::test {

class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& Path() const { return FPath; }
  // The folder as a drive root text: its path with a trailing separator.
  std::string Root() const;
  // A path inside the folder.
  std::string operator/(std::string_view name) const;
  // A new subfolder's path.
  std::string MakeFolder(std::string_view name) const;

 private:
  std::string FPath;
};

}  // namespace vellisk::test
