/*
 * Each search asks the inputs for the drive root anew, but IsPiecePath compares with the one
 * FindFirstPiece last stored, so FindFirstPiece must run first.
 */
#include "transfer/drive_source.h"

namespace vellisk {

std::optional<FirstPiece> DriveSource::FindFirstPiece() {
  FSearchedRoot = FInputs.InputDriveRoot();
  // The root needs its trailing separator, since names are joined to it directly.
  const auto first = files::FindFirst(FSearchedRoot + "*.000");
  if (!first) return std::nullopt;
  return FirstPiece{FSearchedRoot + first->Name, first->Name};
}

std::optional<std::string> DriveSource::FindPiece(const std::string& pieceName) {
  std::string path = FInputs.InputDriveRoot() + pieceName;
  if (!files::FileExists(path)) return std::nullopt;
  return path;
}

std::unique_ptr<PieceReader> DriveSource::Open(const std::string& place, const PieceSpan&) {
  return FilePieceReader::Open(place);
}

bool DriveSource::IsPiecePath(const std::string& path, const std::string& pieceName) {
  return files::SamePath(path, FSearchedRoot + pieceName);
}

}  // namespace vellisk
