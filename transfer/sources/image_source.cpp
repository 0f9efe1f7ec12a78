// A floppy image as a SOURCE: the files of its root directory, read from the
// image in memory; the image file itself is only read. A container (FDI, DIM,
// D88) is opened to its disks first, each disk a SOURCE of its own.
#include <algorithm>

#include "platform/fat/disk_images.h"
#include "platform/fat/fat_file_reader.h"
#include "platform/fat/fat_volume.h"
#include "platform/files/native_text.h"
#include "platform/files/path_text.h"
#include "platform/files/unique_file.h"
#include "transfer/piece_naming.h"
#include "transfer/sources/open_source.h"
#include "transfer/sources/source_list.h"

namespace vellisk {
namespace {

// A D88 file of a dozen 1.44 MB disks, and room to spare.
constexpr std::size_t kMostContainerBytes = 64 * 1024 * 1024;

// A file out of the image, read as it is asked for: what its cluster chain
// gives, then, where the chain breaks, a failure that says why. Reading a
// header costs a header, whatever size the directory entry claims.
class ImagePieceReader : public PieceReader {
 public:
  // `containerDamage`: why the container the disk came from is not whole.
  ImagePieceReader(const fat::Volume& volume, const fat::DirEntry& entry,
                   const std::string& containerDamage)
      : FReader(volume, entry), FContainerDamage(containerDamage) {}

  std::int32_t Read(void* buffer, std::int32_t count) override {
    const std::size_t taken = FReader.Read(
        std::span(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(count)));
    if (!FReader.Damage().empty()) Fail(WithCause(FReader.Damage()));
    return static_cast<std::int32_t>(taken);
  }

 private:
  // A chain that runs off a cut container breaks because of the cut.
  std::string WithCause(const std::string& damage) const {
    return FContainerDamage.empty() ? damage : damage + " (" + FContainerDamage + ")";
  }

  fat::FileReader FReader;
  std::string FContainerDamage;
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
  ImageSource(std::string label, fat::Volume volume, const std::string& codePage,
              std::string damage)
      : FLabel(std::move(label)), FVolume(std::move(volume)), FDamage(std::move(damage)) {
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

  std::vector<FoundPiece> ListEndingIn(const std::string& ending) override {
    const std::string wanted = files::AsciiLowered(ending);
    std::vector<FoundPiece> found;
    for (std::size_t i = 0; i < FFiles.size(); ++i) {
      if (files::AsciiLowered(FFiles[i].name).ends_with(wanted)) found.push_back(Found(i));
    }
    return found;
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
    return std::make_unique<ImagePieceReader>(FVolume, *FFiles[piece.entry].entry, FDamage);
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
  std::string FDamage;  // of the container the disk came from
  std::vector<NamedEntry> FFiles;
};

// The whole file, or why not. A container may hold several disks, so a
// file may be larger than one floppy, up to kMostContainerBytes.
std::string ReadImage(const std::string& path, files::FileIo& io,
                      std::vector<std::uint8_t>& image) {
  const files::UniqueFile file(files::FileOpen(path));
  if (!file) return path + ": cannot be opened";
  image.resize(kMostContainerBytes + 1);
  std::size_t filled = 0;
  while (filled < image.size()) {
    const auto asked =
        static_cast<std::int32_t>(std::min<std::size_t>(image.size() - filled, 1 << 20));
    const std::int32_t read = io.Read(file.get(), image.data() + filled, asked);
    if (read < 0) return path + ": cannot be read: " + files::LastErrorText();
    if (read == 0) break;
    filled += static_cast<std::size_t>(read);
  }
  if (filled > kMostContainerBytes) return path + ": larger than any disk image";
  image.resize(filled);
  return {};
}

std::string Unreadable(const std::string& label, const std::string& why) {
  return label + ": not a floppy image this program can read: " + why;
}

// One disk of a file: its label is the file's, numbered when there are more.
SourceOpening DiskSource(const std::string& label, fat::DiskImage disk,
                         const std::string& codePage) {
  try {
    return {std::make_unique<ImageSource>(label, fat::Volume(std::move(disk.sectors)), codePage,
                                          disk.damage),
            {}};
  } catch (const fat::FatError& e) {
    const std::string why = disk.damage.empty() ? e.what() : e.what() + (" (" + disk.damage + ")");
    return {nullptr, Unreadable(label, why)};
  }
}

}  // namespace

SourceOpening OpenDiskImages(const std::string& label, std::span<const std::uint8_t> bytes,
                             const std::string& codePage) {
  std::vector<fat::DiskImage> disks;
  try {
    disks = fat::DisksIn(bytes);
  } catch (const fat::FatError& e) {
    return {nullptr, Unreadable(label, e.what())};
  }
  if (disks.size() == 1) return DiskSource(label, std::move(disks.front()), codePage);
  std::vector<std::unique_ptr<PieceSource>> sources;
  for (std::size_t i = 0; i < disks.size(); ++i) {
    SourceOpening one =
        DiskSource(label + "#" + std::to_string(i + 1), std::move(disks[i]), codePage);
    if (!one.source) return one;
    sources.push_back(std::move(one.source));
  }
  // The disks of one file are all at hand.
  return {std::make_unique<SourceList>(std::move(sources), true), {}};
}

SourceOpening OpenImageSource(const std::string& path, const std::string& codePage,
                              files::FileIo& io) {
  std::vector<std::uint8_t> image;
  if (std::string failure = ReadImage(path, io, image); !failure.empty()) return {nullptr, failure};
  return OpenDiskImages(path, image, codePage);
}

}  // namespace vellisk
