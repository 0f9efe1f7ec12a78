// A floppy image as a SOURCE: the files of its root directory, read from the
// image in memory; the image file itself is only read.
#include <algorithm>

#include "app/cli/source.h"
#include "app/cli/sources_internal.h"
#include "platform/fat/fat_volume.h"
#include "platform/files/files.h"
#include "platform/files/native_text.h"
#include "platform/files/unique_file.h"

namespace vellisk::cli {
namespace {

// A file out of the image; where its cluster chain breaks, reading fails.
class ImagePieceReader : public PieceReader {
 public:
  explicit ImagePieceReader(fat::FileData data) : FData(std::move(data)) {}

  std::int32_t Read(void* buffer, std::int32_t count) override {
    const std::size_t left = FData.bytes.size() - FAt;
    if (!FData.Whole() && left < static_cast<std::size_t>(count)) return -1;
    const std::size_t taken = std::min(left, static_cast<std::size_t>(count));
    std::copy_n(FData.bytes.begin() + static_cast<std::ptrdiff_t>(FAt), taken,
                static_cast<std::uint8_t*>(buffer));
    FAt += taken;
    return static_cast<std::int32_t>(taken);
  }

 private:
  fat::FileData FData;
  std::size_t FAt = 0;
};

std::vector<std::uint8_t> ReadImage(const std::string& path) {
  const files::UniqueFile file(files::FileOpen(path));
  if (!file) throw SourceError(path + ": cannot be opened");
  std::vector<std::uint8_t> image(fat::kMaxImageBytes + 1);
  const std::int32_t read =
      files::FileRead(file.get(), image.data(), static_cast<std::int32_t>(image.size()));
  if (read < 0) throw SourceError(path + ": cannot be read");
  image.resize(static_cast<std::size_t>(read));
  return image;
}

// The 8.3 name in UTF-8, lower-cased where Windows NT marked it so. Bytes
// that do not convert stay as they are, so that the name is still listed.
std::string ShortName(const fat::DirEntry& entry, const std::string& codePage) {
  const auto part = [&](const std::string& bytes, bool lower) {
    std::string text = files::NativeFromHeaderName(bytes, codePage).value_or(bytes);
    return lower ? AsciiLowered(text) : text;
  };
  std::string name = part(entry.shortBase, entry.lowerBase);
  if (!entry.shortExt.empty()) name += "." + part(entry.shortExt, entry.lowerExt);
  return name;
}

class ImageSource : public Source {
 public:
  ImageSource(const std::string& path, const std::string& codePage)
      : Source(path), FVolume(Parse(path)) {
    for (const fat::DirEntry& entry : FVolume.Root()) {
      if (entry.IsDirectory()) continue;
      FFiles.push_back(
          {entry.longName.empty() ? ShortName(entry, codePage) : entry.longName, entry});
    }
  }

  std::optional<std::string> FirstPieceName() override {
    for (const auto& file : FFiles) {
      if (file.name.ends_with(".000")) return file.name;
    }
    return std::nullopt;
  }

  std::vector<std::string> FirstPieceNames() override {
    std::vector<std::string> names;
    for (const auto& file : FFiles) {
      if (file.name.ends_with(".000")) names.push_back(file.name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::optional<std::string> Find(const std::string& name) override {
    const NamedEntry* file = Lookup(name);
    if (file == nullptr) return std::nullopt;
    return file->name;
  }

  std::unique_ptr<PieceReader> Open(const std::string& name) override {
    const NamedEntry* file = Lookup(name);
    if (file == nullptr) return nullptr;
    return std::make_unique<ImagePieceReader>(FVolume.Read(file->entry));
  }

  std::string Place(const std::string& name) const override { return Label() + ":" + name; }
  // Its files live inside the image, never at a path of their own.
  bool IsFileAt(const std::string&, const std::string&) const override { return false; }

 private:
  struct NamedEntry {
    std::string name;
    fat::DirEntry entry;
  };

  static fat::Volume Parse(const std::string& path) {
    try {
      return fat::Volume(ReadImage(path));
    } catch (const fat::FatError& e) {
      throw SourceError(path + ": not a floppy image this program can read: " + e.what());
    }
  }

  const NamedEntry* Lookup(const std::string& name) const {
    const std::string wanted = AsciiLowered(name);
    for (const auto& file : FFiles) {
      if (AsciiLowered(file.name) == wanted) return &file;
    }
    return nullptr;
  }

  fat::Volume FVolume;
  std::vector<NamedEntry> FFiles;
};

}  // namespace

std::unique_ptr<Source> MakeImageSource(const std::string& path, const std::string& codePage) {
  return std::make_unique<ImageSource>(path, codePage);
}

}  // namespace vellisk::cli
