#pragma once
// Real folders and files for the tests: a fresh temporary folder per test
// (serving as a drive), byte-level file helpers, and the names a test needs in
// the file-name encoding.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

void WriteBytes(const std::string& path, std::string_view bytes);
std::string ReadBytes(const std::string& path);
bool PathExists(const std::string& path);
// Names in the folder, sorted (ASCII names only on Windows).
std::vector<std::string> ListNames(const std::string& folder);
// Grows or cuts a file; growing leaves a sparse hole.
void ResizeFile(const std::string& path, std::int64_t size);
std::string RandomBytes(std::size_t count, std::uint32_t seed);

// A drive root that no disk answers: a missing folder (POSIX) or an unused
// drive letter (Windows).
std::string MissingDriveRoot(const TempFolder& beside);

// The name as file-name bytes: UTF-8 on POSIX, the Shift-JIS bytes on Windows
// with ANSI code page 932, nothing on other Windows systems.
std::optional<std::string> JapaneseName(std::string_view utf8, std::string_view shiftJis);
bool AnsiCodePageIs932();

}  // namespace vellisk::test
