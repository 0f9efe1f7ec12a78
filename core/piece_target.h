#pragma once
// Where the split writes pieces: the disk in the window's drive, a folder of
// the command line, and whatever else holds a piece set (an image, a device).
// The split calls only this port.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "core/opened.h"
#include "core/piece_reader.h"
#include "core/piece_set.h"
#include "formats/fat/fat_fault.h"
#include "platform/files/file_io.h"
#include "platform/files/unique_file.h"

namespace vellisk {

class PieceWriter {
 public:
  virtual ~PieceWriter() = default;
  // Writes every byte, or fails (false) and says why in Failure().
  virtual bool Write(const void* buffer, std::int32_t count) = 0;
  // Pushes what was written to the disk; false (with a reason) when that fails.
  virtual bool Flush() = 0;
  // `count` zero bytes, or fails (false) and says why. Those that write
  // files of their own may do it in one step.
  virtual bool WriteZeros(std::int64_t count);
  // The open file behind the piece, for copies the system can make by itself,
  // and the reads and writes such a copy goes through.
  virtual files::FileHandle File() const { return files::kInvalidFile; }
  virtual files::FileIo& Io() const { return files::SystemIo(); }
  // Where the next `count` bytes may be read into before they are given to
  // Write, which then need not copy them; nothing when any buffer will do.
  virtual std::uint8_t* Room(std::int32_t /*count*/) { return nullptr; }
  const std::string& Failure() const { return FWhy.text; }
  // The same, for a front end to word.
  const fat::FatReason& Reason() const { return FWhy.reason; }

 protected:
  void Fail(std::string why) { FWhy = FailureReason(std::move(why)); }
  void Fail(fat::FatReason why) { FWhy = FailureReason(std::move(why)); }

 private:
  FailureReason FWhy;
};

// A file of its own, written through `io`: a piece in a folder, or the file
// that a restore rebuilds.
class FileWriter : public PieceWriter {
 public:
  FileWriter(files::UniqueFile file, files::FileIo& io) : FFile(std::move(file)), FIo(io) {}
  // A new file at `path` (FileCreate); nothing when it cannot be created.
  static std::unique_ptr<FileWriter> Create(const std::string& path, files::FileIo& io);
  // An existing file at `path` (FileOpenForUpdate), positioned at its start.
  static std::unique_ptr<FileWriter> Update(const std::string& path, files::FileIo& io);

  // Ends the file after `length` bytes; the next write follows them.
  bool CutAt(std::int64_t length);

  bool Write(const void* buffer, std::int32_t count) override;
  bool Flush() override;
  // In one step, leaving a hole where the file system can.
  bool WriteZeros(std::int64_t count) override;
  files::FileHandle File() const override { return FFile.get(); }
  files::FileIo& Io() const override { return FIo; }

 private:
  files::UniqueFile FFile;
  files::FileIo& FIo;
};

// The bytes of one piece as they were written, in room for a header and the
// largest piece.
class PieceRecord {
 public:
  explicit PieceRecord(std::size_t capacity)
      : FBytes(std::make_unique_for_overwrite<std::uint8_t[]>(capacity)), FCapacity(capacity) {}

  void Clear() { FSize = 0; }
  // Room for `count` more bytes at the end, or nothing when there is none.
  std::uint8_t* Tail(std::size_t count);
  // Keeps the bytes (copied unless they were read into the Tail); false when
  // they do not fit.
  bool Append(const void* bytes, std::size_t count);
  std::span<const std::uint8_t> Bytes() const { return {FBytes.get(), FSize}; }

 private:
  std::unique_ptr<std::uint8_t[]> FBytes;
  std::size_t FCapacity;
  std::size_t FSize = 0;
};

// Writes through to another writer and keeps every byte written in a
// record, so that the piece can be compared with what its disk gives back.
// It has no file of its own, so every byte passes through its Write.
class RecordingWriter : public PieceWriter {
 public:
  RecordingWriter(std::unique_ptr<PieceWriter> inner, PieceRecord& record)
      : FInner(std::move(inner)), FRecord(record) {}

  bool Write(const void* buffer, std::int32_t count) override;
  bool Flush() override;
  std::uint8_t* Room(std::int32_t count) override;

 private:
  std::unique_ptr<PieceWriter> FInner;
  PieceRecord& FRecord;
};

// The free bytes on a piece's disk, or nothing and why when the disk cannot
// be queried.
struct FreeBytes {
  std::optional<std::int64_t> bytes;
  std::string failure;
  fat::FatReason fat;  // the same, for a front end to word
};

// One piece of the plan at the place it goes to, found once per disk.
struct TargetPiece {
  PlannedPiece piece;
  std::string place;  // as messages show it: "A:\report.001"
};

class PieceTarget {
 public:
  virtual ~PieceTarget() = default;
  // The split's plan, once, before the first piece is asked for: a target
  // that adds something of its own to the set learns every piece's length.
  virtual void PlanMade(const PiecePlan& /*plan*/) {}
  // Where the piece goes on the disk now at hand.
  virtual TargetPiece Locate(const PlannedPiece& piece) = 0;
  // Free bytes there, or why the disk cannot be queried.
  virtual FreeBytes FreeSpace(const TargetPiece& piece) = 0;
  // What the target writes on the piece's disk besides the piece, which
  // the free space must hold too.
  virtual std::int64_t BesideBytes(const TargetPiece& /*piece*/) { return 0; }
  // Whether something of the piece's name is there already.
  virtual bool PieceExists(const TargetPiece& piece) = 0;
  // A new, empty piece, or why it cannot be created. Never replaces
  // anything.
  virtual Opened<PieceWriter> Create(const TargetPiece& piece) = 0;
  // The piece as written and flushed, read back from the disk itself, not
  // from the system's cache. A piece that cannot be opened gives a reader
  // that has failed and says why.
  virtual std::unique_ptr<PieceReader> ReadBack(const TargetPiece& piece) = 0;
};

// Pieces as files at the top level of a folder. `root` gives the folder with
// its trailing separator; the window's drive list is read again for every
// disk, since the user may change it between disks.
class FolderTarget : public PieceTarget {
 public:
  FolderTarget(std::function<std::string()> root, files::FileIo& io = files::SystemIo())
      : FRoot(std::move(root)), FIo(io) {}

  TargetPiece Locate(const PlannedPiece& piece) override;
  FreeBytes FreeSpace(const TargetPiece& piece) override;
  bool PieceExists(const TargetPiece& piece) override;
  Opened<PieceWriter> Create(const TargetPiece& piece) override;
  std::unique_ptr<PieceReader> ReadBack(const TargetPiece& piece) override;

 private:
  std::function<std::string()> FRoot;
  files::FileIo& FIo;
};

}  // namespace vellisk
