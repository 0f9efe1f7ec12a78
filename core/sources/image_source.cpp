// A floppy image as a SOURCE: the files of its root directory. Opening one
// reads its boot sector, FAT and root directory; a file's clusters are read
// from the image file as the file is, with the file open only while one is.
// A container (FDI, DIM, D88) is opened to its disks first, each disk a
// SOURCE of its own.
#include <algorithm>

#include "core/piece_naming.h"
#include "core/sources/image_file.h"
#include "core/sources/open_source.h"
#include "core/sources/source_list.h"
#include "formats/fat/disk_images.h"
#include "formats/fat/fat_file_reader.h"
#include "formats/fat/fat_volume.h"
#include "formats/fat/held_medium.h"
#include "platform/files/native_text.h"
#include "platform/files/path_text.h"

namespace vellisk {
namespace {

// A D88 file of a few dozen 1.44 MB disks, and room to spare.
constexpr std::uint64_t kMostContainerBytes = 64 * 1024 * 1024;

// A disk opened to read its files: its volume, and the medium it lies on,
// kept open while either is in use.
struct OpenDisk {
  std::shared_ptr<fat::SectorDevice> hold;
  fat::Volume volume;
};

// A file out of the image, read as it is asked for: what its cluster chain
// gives, then, where the chain breaks, a failure that says why. Reading a
// header costs a header, whatever size the directory entry claims.
class ImagePieceReader : public PieceReader {
 public:
  // `containerDamage`: why the container the disk came from is not whole.
  ImagePieceReader(std::shared_ptr<const OpenDisk> disk, const fat::DirEntry& entry,
                   const fat::FatReason& containerDamage)
      : FDisk(std::move(disk)), FReader(FDisk->volume, entry), FContainerDamage(containerDamage) {}

  std::int32_t Read(void* buffer, std::int32_t count) override {
    const std::size_t taken = FReader.Read(
        std::span(static_cast<std::uint8_t*>(buffer), static_cast<std::size_t>(count)));
    if (!FReader.DamageReason().None()) Fail(WithCause(FReader.DamageReason()));
    return static_cast<std::int32_t>(taken);
  }

 private:
  // A chain that runs off a cut container breaks because of the cut.
  fat::FatReason WithCause(fat::FatReason damage) const {
    if (!FContainerDamage.None())
      damage.cause = std::make_shared<const fat::FatReason>(FContainerDamage);
    return damage;
  }

  std::shared_ptr<const OpenDisk> FDisk;
  fat::FileReader FReader;  // reads FDisk: comes after it
  fat::FatReason FContainerDamage;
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

// The names of the volume's files, which ImageSource keeps, and not the
// volume, so that many disks cost little more than their names.
std::string NameOf(const fat::DirEntry& entry, const std::string& codePage) {
  return entry.longName.empty() ? ShortName(entry, codePage) : entry.longName;
}

class ImageSource : public PieceSource {
 public:
  // `disk` lies on `medium`. FatError or DeviceError when the disk holds no
  // volume that can be read.
  ImageSource(std::string label, std::shared_ptr<fat::HeldMedium> medium,
              std::shared_ptr<fat::SectorDevice> disk, std::string codePage, fat::FatReason damage)
      : FLabel(std::move(label)),
        FMedium(std::move(medium)),
        FDisk(std::move(disk)),
        FCodePage(std::move(codePage)),
        FDamage(std::move(damage)) {
    const std::shared_ptr<const OpenDisk> opened = DiskNow();
    const std::vector<fat::DirEntry>& root = opened->volume.Root();
    for (std::size_t i = 0; i < root.size(); ++i) {
      if (!root[i].IsDirectory()) FFiles.push_back({NameOf(root[i], FCodePage), i});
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

  // The volume is read again when no reader holds it still; a disk that no
  // longer reads, or whose entry has changed since it was listed, gives a
  // reader that fails at once.
  Opened<PieceReader> Open(const FoundPiece& piece, const PieceSpan&) override {
    if (piece.entry >= FFiles.size())
      return Opened<PieceReader>::Failed(fat::FatReason{fat::FatFault::DiskChanged});
    std::shared_ptr<const OpenDisk> disk;
    try {
      disk = DiskNow();
    } catch (const std::runtime_error& e) {  // FatError, DeviceError
      fat::FatReason why = fat::ReasonOf(e);
      why.place = FLabel;
      return std::make_unique<FailedPieceReader>(std::move(why));
    }
    const NamedEntry& file = FFiles[piece.entry];
    const std::vector<fat::DirEntry>& root = disk->volume.Root();
    if (file.root >= root.size() || NameOf(root[file.root], FCodePage) != file.name)
      return std::make_unique<FailedPieceReader>(
          fat::FatReason{.fault = fat::FatFault::DiskChanged, .place = FLabel});
    return std::make_unique<ImagePieceReader>(disk, root[file.root], FDamage);
  }

  std::int64_t RootSlots() const override { return static_cast<std::int64_t>(FRootSlots); }

  // Its files live inside the image, never at a path of their own.
  bool HoldsAt(const std::string&, const std::string&) override { return false; }

 private:
  struct NamedEntry {
    std::string name;
    std::size_t root;  // its index in the volume's Root()
  };

  // The volume, open while a reader holds it, else read again.
  std::shared_ptr<const OpenDisk> DiskNow() {
    if (std::shared_ptr<const OpenDisk> open = FOpen.lock()) return open;
    std::shared_ptr<fat::SectorDevice> hold = FMedium->Hold();
    auto open = std::make_shared<const OpenDisk>(OpenDisk{std::move(hold), fat::Volume(FDisk)});
    FRootSlots = open->volume.RootSlots();
    FOpen = open;
    return open;
  }

  FoundPiece Found(std::size_t index) {
    return {FFiles[index].name, FLabel + ":" + FFiles[index].name, this, index};
  }

  std::string FLabel;
  std::shared_ptr<fat::HeldMedium> FMedium;
  std::shared_ptr<fat::SectorDevice> FDisk;  // on FMedium
  std::string FCodePage;
  fat::FatReason FDamage;  // of the container the disk came from
  std::vector<NamedEntry> FFiles;
  std::size_t FRootSlots = 0;
  std::weak_ptr<const OpenDisk> FOpen;
};

SourceFailure NotAnImage(const std::string& label, const fat::FatError& error,
                         const fat::FatReason& damage = {}) {
  return {.fault = SourceFault::NotAnImage,
          .path = label,
          .fat = error.Reason(),
          .detail = error.what(),
          .damage = damage};
}

SourceFailure Unreadable(const std::string& label, const fat::DeviceError& error) {
  return {.fault = SourceFault::Unreadable,
          .path = label,
          .fat = error.Reason(),
          .detail = error.what()};
}

// One disk of a file: its label is the file's, numbered when there are more.
SourceOpening DiskSource(const std::string& label, const std::shared_ptr<fat::HeldMedium>& medium,
                         fat::DiskLayout layout, const std::string& codePage) {
  const fat::FatReason damage = layout.damage;
  try {
    auto disk = std::make_shared<fat::DiskInFile>(medium, std::move(layout));
    return {std::make_unique<ImageSource>(label, medium, std::move(disk), codePage, damage), {}};
  } catch (const fat::FatError& e) {
    return {nullptr, NotAnImage(label, e, damage)};
  } catch (const fat::DeviceError& e) {
    return {nullptr, Unreadable(label, e)};
  }
}

}  // namespace

// The medium stays open while its disks are found and their volumes read.
SourceOpening OpenDiskImages(const std::string& label,
                             const std::shared_ptr<fat::HeldMedium>& medium,
                             const std::string& codePage) {
  std::vector<fat::DiskLayout> disks;
  const std::shared_ptr<fat::SectorDevice> held = medium->Hold();
  try {
    disks = fat::DisksIn(*held);
  } catch (const fat::FatError& e) {
    return {nullptr, NotAnImage(label, e)};
  } catch (const fat::DeviceError& e) {
    return {nullptr, Unreadable(label, e)};
  }
  if (disks.size() == 1) return DiskSource(label, medium, std::move(disks.front()), codePage);
  std::vector<std::unique_ptr<PieceSource>> sources;
  for (std::size_t i = 0; i < disks.size(); ++i) {
    SourceOpening one =
        DiskSource(label + "#" + std::to_string(i + 1), medium, std::move(disks[i]), codePage);
    if (!one.source) return one;
    sources.push_back(std::move(one.source));
  }
  // The disks of one file are all at hand.
  return {std::make_unique<SourceList>(std::move(sources), true), {}};
}

SourceOpening OpenDiskImages(const std::string& label, std::vector<std::uint8_t> bytes,
                             const std::string& codePage) {
  const auto memory = std::make_shared<fat::MemoryDevice>(std::move(bytes));
  return OpenDiskImages(
      label, std::make_shared<fat::HeldMedium>(memory, [memory] { return memory; }), codePage);
}

SourceOpening OpenImageSource(const std::string& path, const std::string& codePage,
                              files::FileIo& io) {
  std::shared_ptr<fat::SectorDevice> opened;
  try {
    opened = OpenImageFile(path, io);
  } catch (const fat::DeviceError&) {
    return {nullptr, {.fault = SourceFault::CannotOpen, .path = path}};
  }
  if (opened->Size() > kMostContainerBytes) {
    return {nullptr, {.fault = SourceFault::TooLarge, .path = path}};
  }
  return OpenDiskImages(path, std::make_shared<fat::HeldMedium>(opened, ReopenImageFile(path, io)),
                        codePage);
}

}  // namespace vellisk
