/*
 * Makes a uniquely named folder on construction and removes it with its contents on destruction.
 * The other methods build their paths from the one path stored then.
 */
#include "tests/support/temp_folder.h"

#include <atomic>
#include <chrono>
#include <filesystem>

#include "platform/files/path_text.h"

namespace vellisk::test {
namespace {

namespace fs = std::filesystem;

// Unique across runs too: Wine reuses process ids, and a run that crashed
// leaves its folder behind.
std::string UniqueName() {
  static std::atomic<unsigned> counter{0};
  const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
  // The ticks tell runs apart, and the counter tells apart folders made within one tick.
  return "vellisk-test-" + std::to_string(ticks) + "-" + std::to_string(counter++);
}

}  // namespace

TempFolder::TempFolder() {
  const fs::path path = fs::temp_directory_path() / UniqueName();
  fs::create_directories(path);
  FPath = path.string();
}

TempFolder::~TempFolder() {
  // With an error code remove_all reports a failure, such as a file still open, without throwing
  // out of the destructor.
  std::error_code ignored;
  fs::remove_all(fs::path(FPath), ignored);
}

std::string TempFolder::Root() const {
  return FPath + files::kPathDelim;
}

std::string TempFolder::operator/(std::string_view name) const {
  return Root() + std::string(name);
}

std::string TempFolder::MakeFolder(std::string_view name) const {
  const std::string path = *this / name;
  // Makes one level only, so the parent of a nested name must exist already.
  fs::create_directory(fs::path(path));
  return path;
}

}  // namespace vellisk::test
