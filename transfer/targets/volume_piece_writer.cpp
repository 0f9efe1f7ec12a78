/*
 * Writes one piece into a FAT volume and reads pieces back out of one. On the writing side,
 * exceptions from the volume or device become a false return with the reason kept through Fail;
 * data goes in through Write, and Flush finishes the volume afterwards. The reading side opens the
 * path as an ordinary source, so a piece is read back by the same code that restores it.
 */
#include "transfer/targets/volume_piece_writer.h"

#include <ctime>

#include "platform/files/dos_time.h"
#include "platform/files/native_text.h"
#include "platform/files/read_back.h"
#include "transfer/sources/open_source.h"

namespace vellisk {

bool VolumePieceWriter::Write(const void* buffer, std::int32_t count) {
  try {
    FWriter->Write(
        std::span(static_cast<const std::uint8_t*>(buffer), static_cast<std::size_t>(count)));
    return true;
  } catch (const std::runtime_error& e) {  // FatError or DeviceError
    Fail(e.what());
    return false;
  }
}

// FFinished is set only after Finish has succeeded, so a repeated call does nothing after a
// success but tries again after a failure.
bool VolumePieceWriter::Flush() {
  if (FFinished) return true;
  try {
    FWriter->Finish();
    FFinished = true;
    return true;
  } catch (const std::runtime_error& e) {
    Fail(e.what());
    return false;
  }
}

fat::CharEncoder EncoderFor(const std::string& codePage) {
  // The code page is captured by value, as the encoder outlives this call.
  return [codePage](std::string_view c) { return files::HeaderNameFromNative(c, codePage); };
}

std::uint32_t DosTimeNow() {
  const std::time_t now = std::time(nullptr);
  // One thread only: localtime's shared result is safe here, and Windows
  // (msvcrt) has no localtime_r.
  const std::tm local = *std::localtime(&now);
  // tm counts years from 1900 and months from 0, and DOS keeps seconds in steps of two, so second
  // 37 becomes 36.
  const auto packed = files::PackDosTime({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                                          local.tm_hour, local.tm_min, local.tm_sec & ~1});
  // Before 1980 or after 2107 the clock is wrong; DOS's own first day then.
  return static_cast<std::uint32_t>(packed.value_or(0x00210000));
}

namespace {

// A piece read out of an image, with the source that read it kept alive.
class OwningReader : public PieceReader {
 public:
  OwningReader(std::unique_ptr<PieceSource> source, std::unique_ptr<PieceReader> reader)
      : FSource(std::move(source)), FReader(std::move(reader)) {}

  std::int32_t Read(void* buffer, std::int32_t count) override {
    const std::int32_t read = FReader->Read(buffer, count);
    // Callers ask this object about failure, so the inner reader's reason is carried over.
    if (FReader->Failed()) Fail(FReader->Failure());
    return read;
  }

 private:
  // Declared before FReader and so destroyed after it: a reader from an image still refers to the
  // volume its source holds.
  std::unique_ptr<PieceSource> FSource;
  std::unique_ptr<PieceReader> FReader;
};

}  // namespace

std::unique_ptr<PieceReader> ReadPieceFromImage(const std::string& path, const std::string& name,
                                                const std::string& codePage) {
  SourceOpening opening = OpenSource(path, codePage);
  if (!opening.source) return nullptr;
  const auto found = opening.source->FindPiece(name);
  if (!found) return nullptr;
  auto reader = opening.source->Open(*found, {});
  if (!reader) return nullptr;
  return std::make_unique<OwningReader>(std::move(opening.source), std::move(reader));
}

// Unlike ReadPieceFromImage, this gives no null: a failure comes back as a reader that carries the
// reason.
std::unique_ptr<PieceReader> ReadPieceBackFromImage(const std::string& path,
                                                    const std::string& name,
                                                    const std::string& codePage) {
  // Comes before the reading, which could otherwise be answered from the system's cache instead of
  // the disk.
  if (const auto failure = files::DropCachedPages(path)) {
    return std::make_unique<FailedPieceReader>(failure->Reason);
  }
  auto reader = ReadPieceFromImage(path, name, codePage);
  if (!reader) return std::make_unique<FailedPieceReader>("the piece cannot be found on the disk");
  return reader;
}

}  // namespace vellisk
