#pragma once
// The two kinds of SOURCE, for OpenSource.
#include <memory>
#include <string>

#include "app/cli/source.h"

namespace vellisk::cli {

std::unique_ptr<Source> MakeFolderSource(const std::string& path);
// Throws SourceError when the file is no floppy image this program can read.
std::unique_ptr<Source> MakeImageSource(const std::string& path, const std::string& codePage);

}  // namespace vellisk::cli
