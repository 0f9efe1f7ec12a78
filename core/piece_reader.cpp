/*
 * Implements the readers that open a file by its path, one through FileIo and one through
 * MediumReader. Both turn a negative result into a stored reason and return only the bytes that
 * arrived, so a caller must ask Failed() after a short read to tell an error from the end.
 */
#include "core/piece_reader.h"

namespace vellisk {

std::unique_ptr<FilePieceReader> FilePieceReader::Open(const std::string& path, files::FileIo& io) {
  files::UniqueFile file(files::FileOpen(path));
  if (!file) return nullptr;
  return std::make_unique<FilePieceReader>(std::move(file), io);
}

std::int32_t FilePieceReader::Read(void* buffer, std::int32_t count) {
  const std::int32_t read = FIo.Read(FFile.get(), buffer, count);
  if (read >= 0) return read;
  Fail(files::LastErrorText());
  return 0;
}

bool FilePieceReader::Seek(std::int64_t offset) {
  if (files::FileSeek(FFile.get(), offset)) return true;
  Fail(files::LastErrorText());
  return false;
}

MediumPieceReader::MediumPieceReader(const std::string& path, files::TMedium medium)
    : FReader(path, medium) {
  // A reader that failed here stays usable as an object: Read sees Failed() and returns 0.
  if (FReader.Failure()) Fail(FReader.Failure()->Reason);
}

std::int32_t MediumPieceReader::Read(void* buffer, std::int32_t count) {
  auto* bytes = static_cast<char*>(buffer);
  std::int32_t done = 0;
  while (done < count && !Failed()) {
    // Repeated until `count` is filled, because callers take a short count as the end of the
    // piece.
    const std::int64_t read = FReader.Read(bytes + done, static_cast<std::size_t>(count - done));
    if (read < 0) Fail(FReader.Failure()->Reason);
    if (read <= 0) break;
    done += static_cast<std::int32_t>(read);
  }
  return done;
}

}  // namespace vellisk
