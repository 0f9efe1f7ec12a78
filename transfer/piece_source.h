#pragma once
// Where the restore finds the pieces of a set. The window's source is the disk
// in the chosen drive; another front end may offer several folders and disk
// images at once. Places are texts that the source made and understands; the
// restore shows them in its messages.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/files/files.h"
#include "platform/files/unique_file.h"

namespace vellisk {

class PieceReader {
 public:
  virtual ~PieceReader() = default;
  // Bytes read: `count` while data lasts, fewer at the end, 0 at the end, -1
  // on failure.
  virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
  // The open file behind the piece, for copies the system can make by itself;
  // kInvalidFile when the piece is no file of its own (a file inside an image).
  virtual files::FileHandle File() const { return files::kInvalidFile; }
  // True once bytes were handed out that the piece does not hold.
  virtual bool MadeUp() const { return false; }
};

// What the restore expects of a piece, so that a source may stand in for
// what is missing.
struct PieceSpan {
  std::int32_t number = 0;
  std::int64_t headerBytes = 0;  // the header, before the data
  std::int64_t dataBytes = 0;    // file data the piece should hold
  std::int64_t fileOffset = 0;   // where that data goes in the rebuilt file
  bool operator==(const PieceSpan&) const = default;
};

struct FirstPiece {
  std::string place;
  std::string name;  // its bare file name, which the other pieces share
};

class PieceSource {
 public:
  virtual ~PieceSource() = default;
  // A set's first piece (a name ending in ".000"), or nothing.
  virtual std::optional<FirstPiece> FindFirstPiece() = 0;
  // The place of the piece of that bare name, or nothing.
  virtual std::optional<std::string> FindPiece(const std::string& pieceName) = 0;
  // Opens a place found above; nothing when it cannot be opened.
  virtual std::unique_ptr<PieceReader> Open(const std::string& place, const PieceSpan& span) = 0;
  // Whether the piece of that bare name is, or would be, the file at `path`.
  virtual bool IsPiecePath(const std::string& path, const std::string& pieceName) = 0;
};

// A piece that is a file of its own.
class FilePieceReader : public PieceReader {
 public:
  explicit FilePieceReader(files::FileHandle file) : FFile(file) {}
  // The file at `path`, opened as FileOpen does; nothing when it cannot be.
  static std::unique_ptr<PieceReader> Open(const std::string& path) {
    const files::FileHandle file = files::FileOpen(path);
    if (file < 0) return nullptr;
    return std::make_unique<FilePieceReader>(file);
  }
  std::int32_t Read(void* buffer, std::int32_t count) override {
    return files::FileRead(FFile.get(), buffer, count);
  }
  files::FileHandle File() const override { return FFile.get(); }

 private:
  files::UniqueFile FFile;
};

}  // namespace vellisk
