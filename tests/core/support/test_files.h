#pragma once
// Real files for the tests: byte-level file helpers, a drive with no disk,
// and the names a test needs in the file-name encoding.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_folder.h"

namespace vellisk::test {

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
