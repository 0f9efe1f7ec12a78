#pragma once
// One arbitrary byte string through everything that reads floppy images:
// the FDI, DIM and D88 containers, the image reader (parse, list, read every
// file) and the writer (check the volume, and where it is accepted, add a
// file that must then read back and pass the check again). Shared by the
// libFuzzer target and the mutation tests.
#include <cstddef>
#include <cstdint>

namespace vellisk::test {

// How many of its disks the writer took and added the file to.
std::size_t FuzzOneImage(const std::uint8_t* data, std::size_t size);

}  // namespace vellisk::test
