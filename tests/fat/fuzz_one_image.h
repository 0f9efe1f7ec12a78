#pragma once
// One arbitrary byte string through the whole image reader: parse, list,
// read every file. Shared by the libFuzzer target and the mutation test.
#include <cstddef>
#include <cstdint>

namespace vellisk::test {

void FuzzOneImage(const std::uint8_t* data, std::size_t size);

}  // namespace vellisk::test
