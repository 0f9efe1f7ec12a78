/*
 * Builds a test's files and folders under one root and lists folders as it goes, so that the
 * dialog meets them already read. The constructor lists the root and the folders above it, and
 * each creation lists the root again. A creation that fails throws, so a returned path was really
 * made.
 */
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

namespace {

// In a fresh prefix the folders above the temporary folder may not have been
// read either, and the dialog lists them all on its way down.
void ReadWithAncestors(const std::string& folder) {
  for (std::size_t sep = folder.find('\\'); sep != std::string::npos;
       sep = folder.find('\\', sep + 1)) {
    ReadOnce(folder.substr(0, sep + 1));
  }
  if (!folder.ends_with('\\')) ReadOnce(folder);
}

std::string LongPath(const std::string& path) {
  char full[MAX_PATH] = {};
  const DWORD length = GetLongPathNameA(path.c_str(), full, MAX_PATH);
  // A buffer too small gives the needed size, not zero, so both ends are tested.
  if (length == 0 || length >= MAX_PATH) throw std::runtime_error("no long path for " + path);
  return full;
}

}  // namespace

// FFolder is declared before FRoot, so the folder exists when its path is converted.
TempTree::TempTree() : FRoot(LongPath(FFolder.Path())) {
  ReadWithAncestors(FRoot);
}

std::string TempTree::Folder(const std::string& name) {
  const std::string path = FRoot + "\\" + name;
  if (!CreateDirectoryA(path.c_str(), nullptr)) throw std::runtime_error("cannot create " + path);
  ReadOnce(path);
  ReadOnce(FRoot);
  return path;
}

std::string TempTree::File(const std::string& name) {
  const std::string path = FRoot + "\\" + name;
  // CREATE_NEW fails on a name already taken, so a duplicate throws.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + path);
  CloseHandle(file);
  ReadOnce(FRoot);
  return path;
}

}  // namespace vellisk_test
