#include "tests/components/temp_tree.h"

#include <windows.h>

#include <stdexcept>

namespace vellisk_test {

void ReadOnce(const std::string& folder) {
  const std::string pattern = folder.ends_with('\\') ? folder + "*" : folder + "\\*";
  WIN32_FIND_DATAA entry;
  HANDLE find = FindFirstFileA(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  while (FindNextFileA(find, &entry)) {
  }
  FindClose(find);
}

// In a fresh prefix the folders above the temporary folder may not have been
// read either, and the dialog lists them all on its way down.
void ReadWithAncestors(const std::string& folder) {
  for (std::size_t sep = folder.find('\\'); sep != std::string::npos;
       sep = folder.find('\\', sep + 1)) {
    ReadOnce(folder.substr(0, sep + 1));
  }
  if (!folder.ends_with('\\')) ReadOnce(folder);
}

// Wine reuses process ids from run to run, and a run that crashed leaves
// its folder behind, so the name is tried until a new one is made.
TempTree::TempTree() {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  char longTemp[MAX_PATH] = {};
  GetLongPathNameA(temp, longTemp, MAX_PATH);
  const std::string base = std::string(longTemp) + "vellisk-chooser-" +
                           std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(GetTickCount()) + "-";
  for (int attempt = 0; root_.empty(); ++attempt) {
    const std::string candidate = base + std::to_string(attempt);
    if (CreateDirectoryA(candidate.c_str(), nullptr)) {
      root_ = candidate;
    } else if (GetLastError() != ERROR_ALREADY_EXISTS || attempt > 1000) {
      throw std::runtime_error("cannot create " + candidate);
    }
  }
  ReadWithAncestors(longTemp);
}

TempTree::~TempTree() {
  for (const auto& file : files_) DeleteFileA(file.c_str());
  for (auto it = folders_.rbegin(); it != folders_.rend(); ++it) RemoveDirectoryA(it->c_str());
  RemoveDirectoryA(root_.c_str());
}

std::string TempTree::Folder(const std::string& name) {
  const std::string path = root_ + "\\" + name;
  if (!CreateDirectoryA(path.c_str(), nullptr)) throw std::runtime_error("cannot create " + path);
  folders_.push_back(path);
  ReadOnce(path);
  ReadOnce(root_);
  return path;
}

std::string TempTree::File(const std::string& name) {
  const std::string path = root_ + "\\" + name;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  CloseHandle(file);
  files_.push_back(path);
  ReadOnce(root_);
  return path;
}

}  // namespace vellisk_test
