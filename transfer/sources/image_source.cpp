// A floppy image as a SOURCE: the files of its root directory, read from the
// image in memory; the image file itself is only read.
#include <algorithm>

#include "platform/fat/fat_file_reader.h"
#include "platform/fat/fat_volume.h"
#include "platform/files/native_text.h"
#include "platform/files/path_text.h"
#include "platform/files/unique_file.h"
#include "transfer/piece_naming.h"
#include "transfer/sources/open_source.h"

namespace vellisk {
namespace {

// A file out of the image, read as it is asked for: what its cluster chain
// gives, then, where the chain breaks, a failure that says why. Reading a
// header costs a header, whatever size the directory entry claims.
class ImagePieceReader : public PieceReader {
 public:
  ImagePieceReader(const fat::Volume& volume, const fat::DirEntry& entry)
      : FReader(volume, entry) {}

  std::int32_t Read(void* buffer, std::int32_t count) override {
    const std::size_t taken = FReader.Read(
        std::span(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(count)));
    if (!FReader.Damage().empty()) Fail(FReader.Damage());
    return static_cast<std::int32_t>(taken);
  }

 private:
  fat::FileReader FReader;
};

// The 8.3 name in UTF-8, lower-cased where Windows NT marked it so. Bytes
// that do not convert stay as they are, so that the name is still listed.
std::string ShortName(const fat::DirEntry& entry, const std::string& codePage) {
  const auto part = [&](const std::string& bytes, bool lower) {
    std::string text = files::NativeFromHeaderName(bytes, codePage).value_or(bytes);
    return lower ? files::AsciiLowered(text) : text;
  };
  std::string name = part(entry.shortBase, entry.lowerBase);
  if (!entry.shortExt.empty()) name += "." + part(entry.shortExt, entry.lowerExt);
  return name;
}

class ImageSource : public PieceSource {
 public:
  ImageSource(std::string label, fat::Volume volume, const std::string& codePage)
      : FLabel(std::move(label)), FVolume(std::move(volume)) {
    for (const fat::DirEntry& entry : FVolume.Root()) {
      if (entry.IsDirectory()) continue;
      FFiles.push_back(
          {entry.longName.empty() ? ShortName(entry, codePage) : entry.longName, &entry});
    }
  }

  std::vector<std::string> Labels() const override { return {FLabel}; }

  std::vector<FoundPiece> ListPieces() override {
    std::vector<FoundPiece> pieces;
    for (std::size_t i = 0; i < FFiles.size(); ++i) {
      if (PieceNumberOf(FFiles[i].name)) pieces.push_back(Found(i));
    }
    return pieces;
  }

  // As the DOS that wrote the disk, whatever the letter case.
  std::optional<FoundPiece> FindPiece(const std::string& pieceName) override {
    const std::string wanted = files::AsciiLowered(pieceName);
    for (std::size_t i = 0; i < FFiles.size(); ++i) {
      if (files::AsciiLowered(FFiles[i].name) == wanted) return Found(i);
    }
    return std::nullopt;
  }

  std::unique_ptr<PieceReader> Open(const FoundPiece& piece, const PieceSpan&) override {
    if (piece.holder != this || piece.entry >= FFiles.size()) return nullptr;
    return std::make_unique<ImagePieceReader>(FVolume, *FFiles[piece.entry].entry);
  }

  std::int64_t RootSlots() const override { return static_cast<std::int64_t>(FVolume.RootSlots()); }

  // Its files live inside the image, never at a path of their own.
  bool HoldsAt(const std::string&, const std::string&) override { return false; }

 private:
  struct NamedEntry {
    std::string name;
    const fat::DirEntry* entry;  // in FVolume.Root(), which never changes
  };

  FoundPiece Found(std::size_t index) {
    return {FFiles[index].name, FLabel + ":" + FFiles[index].name, this, index};
  }

  std::string FLabel;
  fat::Volume FVolume;
  std::vector<NamedEntry> FFiles;
};

// The whole image, or why not.
std::string ReadImage(const std::string& path, files::FileIo& io,
                      std::vector<std::uint8_t>& image) {
  const files::UniqueFile file(files::FileOpen(path));
  if (!file) return path + ": cannot be opened";
  image.resize(fat::kMaxImageBytes + 1);
  const std::int32_t read =
      io.Read(file.get(), image.data(), static_cast<std::int32_t>(image.size()));
  if (read < 0) return path + ": cannot be read: " + files::LastErrorText();
  image.resize(static_cast<std::size_t>(read));
  return {};
}

}  // namespace

SourceOpening OpenImageSource(const std::string& path, const std::string& codePage,
                              files::FileIo& io) {
  std::vector<std::uint8_t> image;
  if (std::string failure = ReadImage(path, io, image); !failure.empty()) return {nullptr, failure};
  try {
    return {std::make_unique<ImageSource>(path, fat::Volume(std::move(image)), codePage), {}};
  } catch (const fat::FatError& e) {
    return {nullptr, path + ": not a floppy image this program can read: " + e.what()};
  }
}

}  // namespace vellisk
