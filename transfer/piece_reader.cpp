/*
 * Opens a piece as a file of its own and reads it through the given FileIo.
 */
#include "transfer/piece_reader.h"

namespace vellisk {

std::unique_ptr<FilePieceReader> FilePieceReader::Open(const std::string& path, files::FileIo& io) {
  files::UniqueFile file(files::FileOpen(path));
  if (!file) return nullptr;
  return std::make_unique<FilePieceReader>(std::move(file), io);
}

std::int32_t FilePieceReader::Read(void* buffer, std::int32_t count) {
  const std::int32_t read = FIo.Read(FFile.get(), buffer, count);
  if (read >= 0) return read;
  // The reason is kept here, since the returned 0 looks like the end.
  Fail(files::LastErrorText());
  return 0;
}

}  // namespace vellisk
