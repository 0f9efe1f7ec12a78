#pragma once
// A piece written as a file into the root directory of a FAT volume. It owns
// the medium it writes to, so that the medium is closed with the piece.
#include <memory>
#include <string>

#include "core/piece_reader.h"
#include "core/piece_target.h"
#include "formats/fat/fat_writer.h"
#include "formats/fat/sector_device.h"

namespace vellisk {

class VolumePieceWriter : public PieceWriter {
 public:
  // `writer` has its file created already and writes to `device`.
  VolumePieceWriter(std::unique_ptr<fat::SectorDevice> device,
                    std::unique_ptr<fat::VolumeWriter> writer)
      : FDevice(std::move(device)), FWriter(std::move(writer)) {}

  bool Write(const void* buffer, std::int32_t count) override;
  // Writes the FATs and the directory entry, then waits for the medium.
  bool Flush() override;

 private:
  std::unique_ptr<fat::SectorDevice> FDevice;
  std::unique_ptr<fat::VolumeWriter> FWriter;  // refers to FDevice: goes first
  bool FFinished = false;
};

// The 8.3 names of pieces in the code page of the header's name.
fat::CharEncoder EncoderFor(const std::string& codePage);

// The piece `name` in the image file or device at `path`, read from the disk,
// not the cache: the image is read whole in aligned blocks that bypass the
// system's cache. A reader that has failed, and says why, when the piece
// cannot be read.
std::unique_ptr<PieceReader> ReadPieceBackFromImage(const std::string& path,
                                                    const std::string& name,
                                                    const std::string& codePage);

}  // namespace vellisk
