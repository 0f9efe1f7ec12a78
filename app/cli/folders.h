#pragma once
// The folders and files named on the command line, in words.
#include <iosfwd>
#include <string>

#include "engine/engine.h"

namespace vellisk::cli {

// Why a folder is not ready, with the path once.
void SayFolderUnready(const std::string& path, const engine::FolderReadiness& folder,
                      std::ostream& err);

// "a folder, not a file".
std::string NotAFileText();

}  // namespace vellisk::cli
