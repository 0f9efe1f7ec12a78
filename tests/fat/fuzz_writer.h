#pragma once
// One arbitrary byte string through the writer, judged by a reading of its
// own (support/independent_fat.h): the disks in it (raw, FDI, DIM or D88)
// each get a piece written into them. Where the writer takes a disk, that
// disk was sound before, is sound after, keeps every file it held byte for
// byte and holds the piece under its own name, read back exactly; where the
// writer gives up half way, the files are as they were. Shared by the
// libFuzzer target and the replay test.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vellisk::test {

// The disks the writer took, as it left them.
std::vector<std::vector<std::uint8_t>> FuzzWriter(const std::uint8_t* data, std::size_t size);

}  // namespace vellisk::test
