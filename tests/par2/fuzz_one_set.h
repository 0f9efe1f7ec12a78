#pragma once
// One arbitrary byte string through the whole PAR2 reader and the repair:
// parse, assemble, rebuild. Shared by the libFuzzer target and the mutation
// test.
#include <cstddef>
#include <cstdint>

namespace vellisk::test {

void FuzzOneSet(const std::uint8_t* data, std::size_t size);

}  // namespace vellisk::test
