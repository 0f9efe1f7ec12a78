#pragma once
// One SOURCE of the command line: a folder (a mounted disk) or a floppy
// image file. Names are UTF-8 file names.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "transfer/piece_source.h"

namespace vellisk::cli {

class Source {
 public:
  explicit Source(std::string label) : FLabel(std::move(label)) {}
  virtual ~Source() = default;

  // The SOURCE as the user gave it.
  const std::string& Label() const { return FLabel; }
  // The first name ending in ".000" that a directory search returns.
  virtual std::optional<std::string> FirstPieceName() = 0;
  // Every name ending in ".000", sorted.
  virtual std::vector<std::string> FirstPieceNames() = 0;
  // The name under which this source holds `name` (an image, like the DOS
  // that wrote it, ignores the case of letters), or nothing.
  virtual std::optional<std::string> Find(const std::string& name) = 0;
  // Nothing when it cannot be opened.
  virtual std::unique_ptr<PieceReader> Open(const std::string& name) = 0;
  // How a file of this source is shown: "disk/report.001", "a.img:report.001".
  virtual std::string Place(const std::string& name) const = 0;
  // Whether `path` is the file this source holds, or would hold, under `name`.
  virtual bool IsFileAt(const std::string& path, const std::string& name) const = 0;

 private:
  std::string FLabel;
};

class SourceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Letters A to Z as a to z, every other byte as it is: how FAT, and the DOS
// and Windows that wrote the disks, compare names.
std::string AsciiLowered(std::string text);

// A folder (or a path that does not exist yet, like an empty drive); any other
// path must be a floppy image, read at once. Throws SourceError when it is not.
std::unique_ptr<Source> OpenSource(const std::string& path, const std::string& codePage);

}  // namespace vellisk::cli
