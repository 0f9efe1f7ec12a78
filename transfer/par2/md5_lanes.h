#pragma once
// MD5 of several independent streams at once, one per SIMD lane: MD5 is
// sequential within a stream, so only side by side does it get faster than
// one scalar stream. Which lanes the processor offers is found at run time;
// the scalar code serves wherever none is.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace vellisk::par2 {

// The lane sets, by how many streams each hashes at once.
enum class Md5Lanes { Scalar = 1, Sse2 = 4, Avx2 = 8, Avx512 = 16 };

// Those this processor (and its system) can run, the scalar code first.
const std::vector<Md5Lanes>& Md5LanesHere();
Md5Lanes FastestMd5Lanes();

// The 64-byte blocks `data[i]` onto the state `states[i]`, for exactly as
// many lanes as `lanes` has; each lane reads `blocks` whole blocks.
void CompressLanes(Md5Lanes lanes, std::uint32_t* const* states, const std::uint8_t* const* data,
                   std::size_t blocks);

}  // namespace vellisk::par2
