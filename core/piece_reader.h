#pragma once
// Reading one piece, wherever it lies: a file of its own, a file inside a disk
// image, or zeros a source fills in. A reader gives what it has, then
// says why it stopped.
#include <cstdint>
#include <memory>
#include <string>

#include "core/failure_reason.h"
#include "core/transfer_port.h"
#include "formats/fat/fat_fault.h"
#include "platform/files/file_io.h"
#include "platform/files/files.h"
#include "platform/files/read_back.h"
#include "platform/files/unique_file.h"

namespace vellisk {

class PieceReader {
 public:
  virtual ~PieceReader() = default;
  // Bytes read, never negative: `count` while data lasts, fewer at the end of
  // the piece or where it cannot be read further (then Failed() is true).
  virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
  bool Failed() const { return !FWhy.text.empty() || FUnrebuilt.why != urNone; }
  // Why reading stopped short of the end; empty while nothing failed.
  const std::string& Failure() const { return FWhy.text; }
  // The same, for a front end to word.
  const fat::FatReason& Reason() const { return FWhy.reason; }
  // Why the recovery data could not make the piece whole, when that is why
  // it cannot be read.
  const TUnrebuiltData& Unrebuilt() const { return FUnrebuilt; }
  // The open file behind the piece, for copies the system can make by itself;
  // kInvalidFile when the piece is no file of its own (a file inside an image).
  virtual files::FileHandle File() const { return files::kInvalidFile; }
  // The reads and writes that a copy from File() goes through.
  virtual files::FileIo& Io() const { return files::SystemIo(); }
  // True once zeros were handed out in place of bytes the piece does not hold.
  virtual bool ZeroFilled() const { return false; }

 protected:
  void Fail(std::string why) { FWhy = FailureReason(std::move(why)); }
  void Fail(fat::FatReason why) { FWhy = FailureReason(std::move(why)); }
  void Fail(TUnrebuiltData why) { FUnrebuilt = std::move(why); }

 private:
  FailureReason FWhy;
  TUnrebuiltData FUnrebuilt;
};

// A piece that is a file of its own, read through `io`.
class FilePieceReader : public PieceReader {
 public:
  FilePieceReader(files::UniqueFile file, files::FileIo& io) : FFile(std::move(file)), FIo(io) {}
  // The file at `path`, opened as FileOpen does; nothing when it cannot be.
  static std::unique_ptr<FilePieceReader> Open(const std::string& path,
                                               files::FileIo& io = files::SystemIo());

  std::int32_t Read(void* buffer, std::int32_t count) override;
  files::FileHandle File() const override { return FFile.get(); }
  files::FileIo& Io() const override { return FIo; }
  // The next read starts `offset` bytes into the file; false (with a
  // reason) when the file cannot be positioned.
  bool Seek(std::int64_t offset);

 private:
  files::UniqueFile FFile;
  files::FileIo& FIo;
};

// A piece that could not be opened: it gives nothing and says why.
class FailedPieceReader : public PieceReader {
 public:
  explicit FailedPieceReader(std::string why) { Fail(std::move(why)); }
  explicit FailedPieceReader(fat::FatReason why) { Fail(std::move(why)); }
  std::int32_t Read(void*, std::int32_t) override { return 0; }
};

// A piece read back from its disk rather than from the system's cache: a
// file the split has just written and flushed. One that cannot be opened,
// flushed or dropped from the cache has failed from the start and says why.
class MediumPieceReader : public PieceReader {
 public:
  MediumPieceReader(const std::string& path, files::TMedium medium);

  std::int32_t Read(void* buffer, std::int32_t count) override;

 private:
  files::MediumReader FReader;
};

}  // namespace vellisk
