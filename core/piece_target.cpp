/*
 * Writes pieces to a folder, either straight to a file or through a writer that also keeps the
 * bytes in memory. FolderTarget first turns a planned piece into a path with Locate; the
 * free-space check, creation and read-back then work on that path. FileWriter stores the reason
 * when a system call fails, and RecordingWriter takes over the reason of the writer it wraps.
 */
#include "core/piece_target.h"

#include <algorithm>
#include <cstring>

namespace vellisk {

std::unique_ptr<FileWriter> FileWriter::Create(const std::string& path, files::FileIo& io) {
  files::UniqueFile file(files::FileCreate(path));
  if (!file) return nullptr;
  return std::make_unique<FileWriter>(std::move(file), io);
}

std::unique_ptr<FileWriter> FileWriter::Update(const std::string& path, files::FileIo& io) {
  files::UniqueFile file(files::FileOpenForUpdate(path));
  if (!file) return nullptr;
  return std::make_unique<FileWriter>(std::move(file), io);
}

bool FileWriter::CutAt(std::int64_t length) {
  if (files::FileCutAt(FFile.get(), length)) return true;
  Fail(files::LastErrorText());
  return false;
}

// A write the system reports short is a failure too: the disk is full.
bool FileWriter::Write(const void* buffer, std::int32_t count) {
  const std::int32_t written = FIo.Write(FFile.get(), buffer, count);
  if (written == count) return true;
  if (written < 0) {
    Fail(files::LastErrorText());
  } else {
    Fail(fat::FatReason{fat::FatFault::DiskFull});
  }
  return false;
}

bool PieceWriter::WriteZeros(std::int64_t count) {
  static const std::uint8_t kZeros[BlockSize] = {};
  // 2500 zeros go out as 1024, 1024 and 452; a count of 0 or less writes nothing and succeeds.
  for (std::int64_t left = count; left > 0; left -= BlockSize) {
    if (!Write(kZeros, static_cast<std::int32_t>(std::min<std::int64_t>(left, BlockSize)))) {
      return false;
    }
  }
  return true;
}

// Lengthens the file in one call instead of writing block after block as the base class does.
bool FileWriter::WriteZeros(std::int64_t count) {
  if (files::FileExtend(FFile.get(), count)) return true;
  Fail(files::LastErrorText());
  return false;
}

bool FileWriter::Flush() {
  if (FIo.Flush(FFile.get())) return true;
  Fail(files::LastErrorText());
  return false;
}

std::uint8_t* PieceRecord::Tail(std::size_t count) {
  // Subtracting from the capacity, rather than adding to the size, keeps a huge `count` from
  // wrapping around and seeming to fit.
  return count <= FCapacity - FSize ? FBytes.get() + FSize : nullptr;
}

bool PieceRecord::Append(const void* bytes, std::size_t count) {
  std::uint8_t* tail = Tail(count);
  if (!tail) return false;
  // Data read into the memory that Tail lent is already in place, and only the size has to grow.
  if (bytes != tail) std::memcpy(tail, bytes, count);
  FSize += count;
  return true;
}

bool RecordingWriter::Write(const void* buffer, std::int32_t count) {
  // Recorded before it is written: a block too long for the record never reaches the inner writer,
  // while one whose write then fails stays in the record.
  if (!FRecord.Append(buffer, static_cast<std::size_t>(count))) {
    Fail(fat::FatReason{fat::FatFault::PieceLongerThanPlanned});
    return false;
  }
  if (FInner->Write(buffer, count)) return true;
  // Callers see only this writer, so the inner one's reason has to be copied here.
  Fail(FInner->Reason());
  return false;
}

bool RecordingWriter::Flush() {
  if (FInner->Flush()) return true;
  Fail(FInner->Reason());
  return false;
}

// Lends the spot where the next Write will record its bytes. Nothing is reserved: the size grows
// only in Append. Null is no error yet, since the copier then reads into its own buffer and a
// shorter read may still fit.
std::uint8_t* RecordingWriter::Room(std::int32_t count) {
  return FRecord.Tail(static_cast<std::size_t>(count));
}

TargetPiece FolderTarget::Locate(const PlannedPiece& piece) {
  // Root and name are joined as they stand, so the root must bring its own trailing separator.
  return {piece, FRoot() + piece.name};
}

FreeBytes FolderTarget::FreeSpace(const TargetPiece& piece) {
  const std::int64_t free = files::DiskFree(piece.place);
  // An unknown amount is returned as nothing with a reason, which keeps it apart from a full
  // disk's 0.
  if (free < 0) return {std::nullopt, files::LastErrorText()};
  return {free, {}};
}

bool FolderTarget::PieceExists(const TargetPiece& piece) {
  return files::FileExists(piece.place);
}

Opened<PieceWriter> FolderTarget::Create(const TargetPiece& piece) {
  std::unique_ptr<FileWriter> made = FileWriter::Create(piece.place, FIo);
  if (!made) return Opened<PieceWriter>::Failed(files::LastErrorText());
  return made;
}

// Opens the piece by its path anew. A failure to open it shows in the returned reader's Failed(),
// not as a null pointer.
std::unique_ptr<PieceReader> FolderTarget::ReadBack(const TargetPiece& piece) {
  return std::make_unique<MediumPieceReader>(piece.place, files::TMedium::FileInFolder);
}

}  // namespace vellisk
