#include "core/partial_restore.h"

#include "platform/files/files.h"
#include "platform/files/unique_file.h"

namespace vellisk {
namespace {

// Only whole pieces, and fewer than the set has: the last one is always read
// again, so that the finish is the same as that of a restore in one go.
bool HoldsWholePieces(std::int64_t dataBytes, const TPieceHeader& header) {
  if (dataBytes < 0 || dataBytes % header.PieceSize != 0) return false;
  return dataBytes == 0 || dataBytes < header.FileSize;
}

bool EndsWith(const std::string& path, std::int64_t at, const HeaderBytes& header) {
  const files::UniqueFile file(files::FileOpen(path));
  HeaderBytes found{};
  return file && files::FileSeek(file.get(), at) &&
         files::FileRead(file.get(), found.data(), BlockSize) == BlockSize && found == header;
}

}  // namespace

std::string PartialPath(const std::string& targetPath) {
  return targetPath + ".part";
}

PartialFile LookAtPartial(const std::string& partPath, const PiecePlan& plan,
                          const HeaderBytes& header) {
  if (!files::AnythingAt(partPath)) return {};
  const PartialFile foreign{PartialState::Foreign};
  if (files::KindOfPath(partPath) != files::PathKind::File) return foreign;
  const auto stamp = files::StampOf(partPath);
  if (!stamp) return foreign;
  const std::int64_t dataBytes = stamp->size - BlockSize;
  if (!HoldsWholePieces(dataBytes, plan.Header()) || !EndsWith(partPath, dataBytes, header)) {
    return foreign;
  }
  const auto pieces = static_cast<std::int32_t>(dataBytes / plan.Header().PieceSize);
  return {PartialState::Resumable, pieces, dataBytes};
}

bool KeepForResume(FileWriter& file, std::int64_t dataBytes, const HeaderBytes& header) {
  return file.CutAt(dataBytes) && file.Write(header.data(), BlockSize) && file.Flush();
}

}  // namespace vellisk
