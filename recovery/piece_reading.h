#pragma once
// The one way the recovery code reads what it hashes: a piece's bytes, a
// chunk at a time, each handed on as it comes, one piece after the other.
#include <cstdint>
#include <functional>

#include "core/piece_reader.h"
#include "recovery/par2/packet.h"

namespace vellisk {

// Up to `count` bytes of `reader`, given to `take` in order; returns how
// many were read: fewer where the piece ends or fails (reader.Failed()).
std::int64_t ReadInChunks(PieceReader& reader, std::int64_t count,
                          const std::function<void(par2::ByteView)>& take);

// A file its owner keeps open, read from where it stands and left open.
class BorrowedFileReader : public PieceReader {
 public:
  BorrowedFileReader(files::FileHandle file, files::FileIo& io) : FFile(file), FIo(io) {}
  std::int32_t Read(void* buffer, std::int32_t count) override;
  files::FileHandle File() const override { return FFile; }
  files::FileIo& Io() const override { return FIo; }

 private:
  files::FileHandle FFile;
  files::FileIo& FIo;
};

}  // namespace vellisk
