#pragma once
// The folders and files named on the command line, checked before a
// procedure starts: a FOLDER is made when missing, as mkdir makes it.
#include <iosfwd>
#include <optional>
#include <string>

namespace vellisk::cli {

// A restore's FOLDER or split's --images FOLDER: true when it is a folder
// now, made if it was missing (its parent must exist); otherwise false after
// saying why, with the path once.
bool ReadyFolder(const std::string& path, std::ostream& err);

// Why a FILE cannot be read as one ("a folder, not a file"), or nothing.
std::optional<std::string> NotAFile(const std::string& path);

}  // namespace vellisk::cli
