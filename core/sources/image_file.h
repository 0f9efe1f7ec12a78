#pragma once
// An image file as the medium its disks are read from, through the FileIo
// that the sources are handed, opened only while something holds it.
#include <memory>
#include <string>

#include "formats/fat/held_medium.h"
#include "platform/files/file_io.h"

namespace vellisk {

// The file at `path`, open now; DeviceError when it cannot be opened.
std::shared_ptr<fat::SectorDevice> OpenImageFile(const std::string& path, files::FileIo& io);

// Opens the file again for each hold; `io` must outlive what reads it.
fat::HeldMedium::Opener ReopenImageFile(std::string path, files::FileIo& io);

}  // namespace vellisk
