#include "core/targets/volume_piece_writer.h"

#include <vector>

#include "core/owning_reader.h"
#include "core/sources/open_source.h"
#include "platform/files/native_text.h"
#include "platform/files/read_back.h"

namespace vellisk {

bool VolumePieceWriter::Write(const void* buffer, std::int32_t count) {
  try {
    FWriter->Write(
        std::span(static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(count)));
    return true;
  } catch (const std::runtime_error& e) {  // FatError or DeviceError
    Fail(fat::ReasonOf(e));
    return false;
  }
}

bool VolumePieceWriter::Flush() {
  if (FFinished) return true;
  try {
    FWriter->Finish();
    FFinished = true;
    return true;
  } catch (const std::runtime_error& e) {
    Fail(fat::ReasonOf(e));
    return false;
  }
}

fat::CharEncoder EncoderFor(const std::string& codePage) {
  return [codePage](std::string_view c) { return files::HeaderNameFromNative(c, codePage); };
}

namespace {

// The piece `name` of the image that `opening` found, with that source kept
// alive; nothing when it cannot be read.
std::unique_ptr<PieceReader> PieceIn(SourceOpening opening, const std::string& name) {
  if (!opening.source) return nullptr;
  const auto found = opening.source->FindPiece(name);
  if (!found) return nullptr;
  auto reader = opening.source->Open(*found, {});
  if (!reader) return nullptr;
  return std::make_unique<OwningReader>(std::move(opening.source), std::move(reader));
}

}  // namespace

// The whole image is read in aligned blocks past the system's cache (an
// unbuffered handle on Windows, where no call drops a file's clean pages).
std::unique_ptr<PieceReader> ReadPieceBackFromImage(const std::string& path,
                                                    const std::string& name,
                                                    const std::string& codePage) {
  files::MediumReader medium(path, files::TMedium::Blocks);
  std::vector<std::uint8_t> image;
  std::vector<std::uint8_t> block(files::MediumReader::kBlockBytes);
  for (std::int64_t read; (read = medium.Read(block.data(), block.size())) > 0;)
    image.insert(image.end(), block.begin(), block.begin() + read);
  if (medium.Failure()) return std::make_unique<FailedPieceReader>(medium.Failure()->Reason);
  auto reader = PieceIn(OpenDiskImages(path, std::move(image), codePage), name);
  if (!reader)
    return std::make_unique<FailedPieceReader>(fat::FatReason{fat::FatFault::PieceNotOnDisk});
  return reader;
}

}  // namespace vellisk
