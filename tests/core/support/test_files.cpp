/*
 * Reads, writes, resizes and lists real files for the tests, and supplies drive roots and names
 * that suit the platform. Problems in WriteBytes, ReadBytes and MissingDriveRoot are reported as
 * test failures, while ListNames and ResizeFile let filesystem exceptions through.
 */
#include "tests/core/support/test_files.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

namespace vellisk::test {
namespace {

namespace fs = std::filesystem;

// unique_ptr does not call its deleter for null, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using UniqueStdFile = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

void WriteBytes(const std::string& path, std::string_view bytes) {
  const UniqueStdFile file(std::fopen(path.c_str(), "wb"));
  // A fatal assertion returns from this helper only; the calling test runs on.
  ASSERT_TRUE(file) << "cannot write " << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file.get()), bytes.size());
}

std::string ReadBytes(const std::string& path) {
  const UniqueStdFile file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  std::string bytes;
  char block[65536];
  while (const std::size_t n = std::fread(block, 1, sizeof block, file.get()))
    bytes.append(block, n);
  return bytes;
}

bool PathExists(const std::string& path) {
  const UniqueStdFile file(std::fopen(path.c_str(), "rb"));
  // fs::exists answers for what fopen cannot open, such as a file without read permission or, on
  // Windows, a folder.
  return file != nullptr || fs::exists(fs::path(path));
}

std::vector<std::string> ListNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(folder))) {
    names.push_back(entry.path().filename().string());
  }
  // The iterator's order is unspecified, so tests can compare lists only after sorting.
  std::sort(names.begin(), names.end());
  return names;
}

void ResizeFile(const std::string& path, std::int64_t size) {
  fs::resize_file(fs::path(path), static_cast<std::uintmax_t>(size));
}

std::string RandomBytes(std::size_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  // The standard fixes the output of mt19937 but not that of its distributions, so masking gives
  // the same bytes for a seed on every platform.
  for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
  return bytes;
}

std::string MissingDriveRoot(const TempFolder& beside) {
#ifdef _WIN32
  (void)beside;
  const DWORD used = GetLogicalDrives();
  for (char letter = 'Z'; letter >= 'D'; --letter) {
    // Bit 0 stands for A, so Z is bit 25. If Z is taken and Y is free, the result is "Y:\". The
    // search ends at D and never offers A, B or C.
    if (!(used & (1u << (letter - 'A')))) return std::string(1, letter) + ":\\";
  }
  ADD_FAILURE() << "no unused drive letter";
  return {};
#else
  return beside / "no-disk/";
#endif
}

bool AnsiCodePageIs932() {
#ifdef _WIN32
  return GetACP() == 932;
#else
  return false;
#endif
}

std::optional<std::string> JapaneseName(std::string_view utf8, std::string_view shiftJis) {
#ifdef _WIN32
  // Under another code page these bytes would spell a different name, so the caller gets no name
  // at all.
  if (!AnsiCodePageIs932()) return std::nullopt;
  (void)utf8;
  return std::string(shiftJis);
#else
  (void)shiftJis;
  return std::string(utf8);
#endif
}

}  // namespace vellisk::test
