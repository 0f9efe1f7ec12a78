// A folder as a SOURCE: the pieces at its top level, as the restore has always
// read them from a mounted disk.
#include <algorithm>
#include <filesystem>

#include "app/cli/source.h"
#include "app/cli/sources_internal.h"
#include "platform/files/files.h"

namespace vellisk::cli {
namespace {

class FolderSource : public Source {
 public:
  // FRoot always ends in a slash, so the methods below append a name directly: "disk1" becomes
  // "disk1/", and "disk1/" stays as it is.
  explicit FolderSource(const std::string& path)
      : Source(path), FRoot(path.ends_with('/') ? path : path + '/') {}

  std::optional<std::string> FirstPieceName() override {
    // Takes the search's first match without sorting, so with several .000 files it need not be
    // the one FirstPieceNames lists first.
    const auto found = files::FindFirst(FRoot + "*.000");
    if (!found) return std::nullopt;
    return found->Name;
  }

  std::vector<std::string> FirstPieceNames() override {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(FRoot, error)) {
      std::string name = entry.path().filename().string();
      if (name.ends_with(".000")) names.push_back(std::move(name));
    }
    // Directory iteration promises no order; sorting keeps the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::optional<std::string> Find(const std::string& name) override {
    if (!files::FileExists(FRoot + name)) return std::nullopt;
    // The name comes back as asked for, even if the folder spells it differently.
    return name;
  }

  std::unique_ptr<PieceReader> Open(const std::string& name) override {
    return FilePieceReader::Open(FRoot + name);
  }

  std::string Place(const std::string& name) const override { return FRoot + name; }
  bool IsFileAt(const std::string& path, const std::string& name) const override {
    return files::SamePath(path, FRoot + name);
  }

 private:
  std::string FRoot;
};

}  // namespace

std::unique_ptr<Source> MakeFolderSource(const std::string& path) {
  return std::make_unique<FolderSource>(path);
}

}  // namespace vellisk::cli
